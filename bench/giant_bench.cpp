// powermodg against GMP's mpz_powm and OpenSSL's BN_mod_exp on the same operands: an odd modulus
// with its top bit set, a full-length exponent and a base below the modulus.
#include <gmp.h>
#include <openssl/bn.h>

#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "KXGtMath.h"

namespace {

// Lets GiantPtr release a kit number through FreeGiantInt, so KitOperands needs no destructor of
// its own.
struct GiantDeleter {
    void operator()(kx::TGiantInt* g) const { kx::FreeGiantInt(g); }
};
using GiantPtr = std::unique_ptr<kx::TGiantInt, GiantDeleter>;

// A big-endian number of bits bits with its top bit set.
std::vector<uint8_t> RandomNumber(int bits, std::mt19937& rng, bool odd) {
    // Each size used here is a multiple of 8, so 1024 bits give 128 bytes. Setting 0x80 in the
    // first byte makes the number exactly bits long, and odd sets the low bit of the last byte,
    // which is the lowest bit of the number.
    std::vector<uint8_t> bytes(static_cast<size_t>(bits / 8));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    bytes.front() |= 0x80;
    if (odd) bytes.back() |= 1;
    return bytes;
}

GiantPtr ToGiant(const std::vector<uint8_t>& bytes) {
    GiantPtr g(kx::NewGiantInt());
    kx::pbtog(bytes.data(), static_cast<int32_t>(bytes.size()), g.get(), true);
    return g;
}

struct Operands {
    std::vector<uint8_t> base, exponent, modulus;
};

Operands MakeOperands(int bits) {
    // Seeded from the size alone, so every run builds the same operands for a size and all three
    // libraries see identical numbers.
    std::mt19937 rng(0xB16 + bits);
    Operands o;
    o.modulus = RandomNumber(bits, rng, true);
    o.exponent = RandomNumber(bits, rng, false);
    o.base = RandomNumber(bits, rng, false);
    o.base.front() &= 0x3F;  // below the modulus, whose top bit is set
    return o;
}

void RegisterPowerMod(int bits) {
    const Operands o = MakeOperands(bits);
    const std::string algorithm = "powermodg-" + std::to_string(bits);

    struct KitOperands {
        GiantPtr base, exponent, modulus, result;
        explicit KitOperands(const Operands& o)
            : base(ToGiant(o.base)), exponent(ToGiant(o.exponent)), modulus(ToGiant(o.modulus)),
              result(kx::NewGiantInt()) {}
    };
    // The base is copied into result before each call because powermodg takes its first argument
    // as the base and leaves the power there. Without the copy, a second run would raise the
    // previous result. The shared_ptr keeps the operands alive in the closure after
    // RegisterPowerMod returns.
    kxbench::RegisterOperation(algorithm, "kit", [k = std::make_shared<KitOperands>(o)] {
        kx::gtog(k->base.get(), k->result.get());
        kx::powermodg(k->result.get(), k->exponent.get(), k->modulus.get());
        benchmark::DoNotOptimize(k->result->digits[0]);
    });

    struct GmpOperands {
        mpz_t base, exponent, modulus, result;
        explicit GmpOperands(const Operands& o) {
            // result is initialised as well, since mpz_powm writes into an initialised mpz_t.
            // mpz_import reads one-byte words, most significant first, which matches
            // RandomNumber's big-endian order.
            for (mpz_ptr z : {base, exponent, modulus, result}) mpz_init(z);
            mpz_import(base, o.base.size(), 1, 1, 1, 0, o.base.data());
            mpz_import(exponent, o.exponent.size(), 1, 1, 1, 0, o.exponent.data());
            mpz_import(modulus, o.modulus.size(), 1, 1, 1, 0, o.modulus.data());
        }
        ~GmpOperands() {
            for (mpz_ptr z : {base, exponent, modulus, result}) mpz_clear(z);
        }
    };
    // make_shared builds the struct once and the closure shares it, so the destructor clears each
    // mpz_t only when the last closure copy goes.
    kxbench::RegisterOperation(algorithm, "GMP", [z = std::make_shared<GmpOperands>(o)] {
        mpz_powm(z->result, z->base, z->exponent, z->modulus);
        benchmark::DoNotOptimize(z->result);
    });

    struct BnOperands {
        BIGNUM *base, *exponent, *modulus, *result;
        BN_CTX* context;
        // BN_bin2bn with a null target allocates a new BIGNUM from the same big-endian bytes. The
        // BN_CTX is reused by every BN_mod_exp run.
        explicit BnOperands(const Operands& o)
            : base(BN_bin2bn(o.base.data(), static_cast<int>(o.base.size()), nullptr)),
              exponent(BN_bin2bn(o.exponent.data(), static_cast<int>(o.exponent.size()), nullptr)),
              modulus(BN_bin2bn(o.modulus.data(), static_cast<int>(o.modulus.size()), nullptr)),
              result(BN_new()),
              context(BN_CTX_new()) {}
        ~BnOperands() {
            for (BIGNUM* b : {base, exponent, modulus, result}) BN_free(b);
            BN_CTX_free(context);
        }
    };
    kxbench::RegisterOperation(algorithm, "OpenSSL", [b = std::make_shared<BnOperands>(o)] {
        BN_mod_exp(b->result, b->base, b->exponent, b->modulus, b->context);
        benchmark::DoNotOptimize(b->result);
    });
}

}  // namespace

void RegisterGiantBenchmarks() {
    for (int bits : {1024, 2048, 4096, 8192}) RegisterPowerMod(bits);
}
