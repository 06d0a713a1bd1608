// Random giants from the secure random source, and the primality tests: trial division for
// 64-bit values; for giants, trial division by the small primes, then a base-210 Fermat test
// followed by Miller-Rabin rounds.
#include <array>

#include "GiantDigits.h"
#include "GiantReciprocal.h"
#include "KXGtMath.h"
#include "SecureRandom.h"

namespace kx {

using namespace giant;

void randg(GiantInt g, int32_t bits, bool top, bool bottom) {
    if (bits > MaxBits) throw EGiantIntError("Bit count overflow in randg");
    clearg(g);
    if (bits < 1) return;
    const int32_t words = (bits + 31) / 32;
    const int32_t r = (bits - 1) % 32;
    vcl::SecureRandomBytes(g->digits, sizeof(uint32_t) * static_cast<size_t>(words));
    uint32_t& high = g->digits[words - 1];
    high &= 0xFFFFFFFFu >> (31 - r);
    if (top) high |= 1u << r;
    if (bottom) g->digits[0] |= 1;
    g->sign = words;
    justg(g);
}

bool MillerRabinPrimeTest(GiantInt n, int32_t count) {
    // The rounds need n - 1 to be even and non-zero.
    if (n->sign <= 0 || !isodd(n) || (n->sign == 1 && n->digits[0] < 3)) return false;
    TGiantTemps pool;
    GiantInt m = pool.Take();
    GiantInt y = pool.Take();
    GiantInt d = pool.Take();
    GiantInt a = pool.Take();
    gtog(n, m);
    iaddg(-1, m);
    // Fermat pre-test: most composites fail here after a single exponentiation.
    utog(210, y);
    powermodg(y, m, n);
    if (!isone(y)) return false;
    const int32_t s = numtrailzeros(m);
    gtog(m, d);
    shrg(s, d);
    bool result = true;
    for (; result && count > 0; --count) {
        // A base in 1..n-1: 0 would fail a prime, and n - 1 and 1 pass any n.
        randg(a, bitlen(n), false, false);
        while (compg(a, m) >= 0) subg(m, a);
        iaddg(1, a);
        powermodg(a, d, n);  // leaves n cached for the squarings below
        bool passed = isone(a) || compg(a, m) == 0;
        for (int32_t j = 1; !passed && j < s; ++j) {
            squareg(a);
            modgnext(a);
            if (compg(a, m) == 0) {
                passed = true;
            } else if (isone(a)) {
                break;
            }
        }
        result = passed;
    }
    return result;
}

bool IntIsPrime(int64_t n) {
    if (n < 3 || n % 2 == 0) return n == 2;
    for (int64_t i = 3;; i += 2) {
        const int64_t q = n / i;
        if (q < i) return true;
        if (n - q * i == 0) return false;
    }
}

namespace {

// The odd primes below 1024, sieved when compiling.
constexpr int32_t SmallPrimeBound = 1024;
constexpr auto SmallPrimes = [] {
    std::array<bool, SmallPrimeBound> composite{};
    std::array<uint32_t, 171> primes{};
    size_t count = 0;
    for (uint32_t i = 3; i < SmallPrimeBound; i += 2) {
        if (composite[i]) continue;
        primes[count++] = i;
        for (uint32_t j = i * i; j < SmallPrimeBound; j += 2 * i) composite[j] = true;
    }
    return primes;
}();
static_assert(SmallPrimes.back() == 1021, "every odd prime below 1024, and no room to spare");

// Whether g, of two digits or more (so above every small prime), has an odd prime factor below
// 1024: about four random odd candidates in five do, and this costs a small part of the
// exponentiation that the Fermat test would spend on each. The primes go in groups whose product
// fits 32 bits: one pass over the digits gives the residue by the product, and each prime's residue
// follows from that.
bool has_small_factor(GiantInt g) {
    const int32_t l = used(g);
    size_t i = 0;
    while (i < SmallPrimes.size()) {
        uint64_t product = 1;
        size_t end = i;
        while (end < SmallPrimes.size() && product * SmallPrimes[end] <= 0xFFFFFFFFu) product *= SmallPrimes[end++];
        uint64_t residue = 0;
        for (int32_t k = l - 1; k >= 0; --k) residue = ((residue << 32) | g->digits[k]) % product;
        for (; i < end; ++i)
            if (residue % SmallPrimes[i] == 0) return true;
    }
    return false;
}

}  // namespace

bool isprime(GiantInt g, int32_t count) {
    absg(g);
    if (g->sign == 1) return IntIsPrime(g->digits[0]);
    if (!isodd(g) || has_small_factor(g)) return false;
    return MillerRabinPrimeTest(g, count);
}

}  // namespace kx
