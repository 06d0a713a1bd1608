// Shared helpers of the giant-integer tests: heap giants, conversion to and from GMP, a seeded
// source of random operands, the normal-form check and the pool-depth probe.
#pragma once

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "KXGtMath.h"
#include "TestErrors.h"

namespace kx::test {

struct GiantDeleter {
    void operator()(TGiantInt* g) const { FreeGiantInt(g); }
};
using GiantPtr = std::unique_ptr<TGiantInt, GiantDeleter>;

inline GiantPtr MakeGiant() {
    return GiantPtr(NewGiantInt());
}

// An owned GMP integer.
class Mpz {
public:
    Mpz() { mpz_init(FValue); }
    explicit Mpz(long v) { mpz_init_set_si(FValue, v); }
    explicit Mpz(const char* hex) { mpz_init_set_str(FValue, hex, 16); }
    Mpz(const Mpz& other) { mpz_init_set(FValue, other.FValue); }
    Mpz& operator=(const Mpz& other) {
        mpz_set(FValue, other.FValue);
        return *this;
    }
    ~Mpz() { mpz_clear(FValue); }
    mpz_ptr get() { return FValue; }
    mpz_srcptr get() const { return FValue; }
    std::string hex() const {
        char* text = mpz_get_str(nullptr, 16, FValue);
        std::string s(text);
        void (*release)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &release);
        release(text, s.size() + 1);
        return s;
    }
    bool operator==(const Mpz& other) const { return mpz_cmp(FValue, other.FValue) == 0; }

private:
    mpz_t FValue;
};

inline void PrintTo(const Mpz& z, std::ostream* os) {
    *os << z.hex();
}

inline int32_t DigitCount(const Mpz& z) {
    return static_cast<int32_t>((mpz_sizeinbase(z.get(), 2) + 31) / 32);
}

inline Mpz ToMpz(const TGiantInt* g) {
    Mpz z;
    const int32_t n = g->sign < 0 ? -g->sign : g->sign;
    mpz_import(z.get(), static_cast<size_t>(n), -1, sizeof(uint32_t), 0, 0, g->digits);
    if (g->sign < 0) mpz_neg(z.get(), z.get());
    return z;
}

// Sets g to z, which must fit in 1024 digits.
inline void FromMpz(const Mpz& z, GiantInt g) {
    clearg(g);
    size_t count = 0;
    if (mpz_sgn(z.get()) != 0) mpz_export(g->digits, &count, -1, sizeof(uint32_t), 0, 0, z.get());
    const int32_t n = static_cast<int32_t>(count);
    g->sign = mpz_sgn(z.get()) < 0 ? -n : n;
}

inline GiantPtr GiantOf(const Mpz& z) {
    GiantPtr g = MakeGiant();
    FromMpz(z, g.get());
    return g;
}

inline GiantPtr GiantOf(long v) {
    return GiantOf(Mpz(v));
}

// Normal form with a clean tail: the length is within the record, the top digit is non-zero and
// every digit above the length is zero.
inline ::testing::AssertionResult IsWellFormed(const TGiantInt* g) {
    const int32_t n = g->sign < 0 ? -g->sign : g->sign;
    if (n > 1024) return ::testing::AssertionFailure() << "sign field " << g->sign;
    if (n > 0 && g->digits[n - 1] == 0) return ::testing::AssertionFailure() << "zero top digit at " << n - 1;
    for (int32_t i = n; i < 1024; ++i) {
        if (g->digits[i] != 0) return ::testing::AssertionFailure() << "dirty tail at digit " << i;
    }
    return ::testing::AssertionSuccess();
}

// Random operands from a fixed seed, so that a failure repeats.
class RandomOperands {
public:
    explicit RandomOperands(unsigned long seed) {
        gmp_randinit_mt(FState);
        gmp_randseed_ui(FState, seed);
    }
    ~RandomOperands() { gmp_randclear(FState); }
    RandomOperands(const RandomOperands&) = delete;
    RandomOperands& operator=(const RandomOperands&) = delete;

    // 0 .. bound-1
    unsigned long below(unsigned long bound) { return gmp_urandomm_ui(FState, bound); }

    // A digit count from 1 to maxDigits, mostly small so that the large cases stay few.
    int32_t digits(int32_t maxDigits) {
        const unsigned long pick = below(4);
        const int32_t cap = pick < 2 ? std::min(maxDigits, 8) : pick == 2 ? std::min(maxDigits, 64) : maxDigits;
        return 1 + static_cast<int32_t>(below(static_cast<unsigned long>(cap)));
    }

    // A positive value of exactly the given number of digits; half the time with long runs of
    // ones and zeros, which reach the carry and borrow paths.
    Mpz magnitude(int32_t digitCount) {
        Mpz z;
        const mp_bitcnt_t bits = 32 * static_cast<mp_bitcnt_t>(digitCount);
        do {
            if (below(2) == 0) {
                mpz_urandomb(z.get(), FState, bits);
            } else {
                mpz_rrandomb(z.get(), FState, bits);
            }
        } while (mpz_sizeinbase(z.get(), 2) <= bits - 32 || mpz_sgn(z.get()) == 0);
        return z;
    }

    Mpz signedValue(int32_t digitCount) {
        Mpz z = magnitude(digitCount);
        if (below(2) == 0) mpz_neg(z.get(), z.get());
        return z;
    }

    gmp_randstate_t& state() { return FState; }

private:
    gmp_randstate_t FState;
};

// popg hands out the giant of the slot at the pool's depth, so the giant a probe receives before
// and after a call shows whether the call left the depth as it found it.
class PoolDepthProbe {
public:
    PoolDepthProbe() : FBefore(Peek()) {}
    bool Unchanged() const { return Peek() == FBefore; }

private:
    static GiantInt Peek() {
        GiantInt g = popg();
        pushg(1);
        return g;
    }
    GiantInt FBefore;
};

}  // namespace kx::test
