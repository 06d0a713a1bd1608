// Runs a fixed number of one RSA operation of the component on a key made from a fixed seed, so that
// instruction counts under callgrind compare runs (blinding draws random factors, which moves the
// counts of the private operations by a fraction of a per cent; key generation draws its primes and
// is only roughly repeatable).
// Usage: rsa_profile bits operation [count] [primes|no-primes]
//   operation: encrypt, decrypt, sign, verify or keygen
#include <gmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KXCryptoComp.h"

namespace {

using kx::String;

String Hex(const mpz_t z) {
    char* text = mpz_get_str(nullptr, 16, z);
    String hex = text;
    void (*release)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(text, hex.size() + 1);
    return hex.size() % 2 != 0 ? "0" + hex : hex;
}

// p, q, n = pq and d = 65537^-1 mod (p-1)(q-1) from a fixed seed.
struct FixedKey {
    mpz_t p, q, n, e, d;
    explicit FixedKey(int bits) {
        for (mpz_ptr z : {p, q, n, e, d}) mpz_init(z);
        gmp_randstate_t state;
        gmp_randinit_mt(state);
        gmp_randseed_ui(state, 20261216u + static_cast<unsigned>(bits));
        mpz_set_ui(e, 65537);
        mpz_t phi, t;
        mpz_inits(phi, t, nullptr);
        do {
            for (mpz_ptr prime : {p, q}) {
                mpz_urandomb(prime, state, static_cast<mp_bitcnt_t>(bits / 2));
                mpz_setbit(prime, static_cast<mp_bitcnt_t>(bits / 2 - 1));
                mpz_setbit(prime, static_cast<mp_bitcnt_t>(bits / 2 - 2));
                mpz_nextprime(prime, prime);
            }
            mpz_sub_ui(phi, p, 1);
            mpz_sub_ui(t, q, 1);
            mpz_mul(phi, phi, t);
        } while (mpz_invert(d, e, phi) == 0);
        mpz_mul(n, p, q);
        mpz_clears(phi, t, nullptr);
        gmp_randclear(state);
    }
    ~FixedKey() {
        for (mpz_ptr z : {p, q, n, e, d}) mpz_clear(z);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rsa_profile bits encrypt|decrypt|sign|verify|keygen [count] [primes|no-primes]\n");
        return 2;
    }
    const int bits = std::atoi(argv[1]);
    const std::string operation = argv[2];
    const int count = argc > 3 ? std::atoi(argv[3]) : 10;
    const bool primes = argc <= 4 || std::strcmp(argv[4], "no-primes") != 0;

    const FixedKey key(bits);
    vcl::TComponent owner(nullptr);
    auto* rsa = new kx::TKX_RSACryptography(&owner);
    auto* sha1 = new kx::TKX_DigestSHA1(&owner);
    auto* generator = new kx::TKX_PrimeGenerator(&owner);
    rsa->AssignPublicKey(Hex(key.n), Hex(key.e));
    rsa->AssignPrivateKey(Hex(key.n), Hex(key.d));
    if (primes) rsa->AssignPrimes(Hex(key.p), Hex(key.q));
    rsa->SetSigningDigest(sha1);
    rsa->SetPrimeGenerator(generator);
    rsa->SetSmallPublicExp(65537);

    std::vector<uint8_t> message(64, 0x5A);
    rsa->Encrypt(message.data(), 32);
    kx::TMemoryStream* out = rsa->GetEncryptedData();
    const auto* c = static_cast<const uint8_t*>(out->GetMemory());
    std::vector<uint8_t> cipher(c, c + out->GetSize());
    rsa->SignData(message.data(), static_cast<uint32_t>(message.size()));
    kx::TMemoryStream* s = rsa->GetSignatureValue();
    const auto* sb = static_cast<const uint8_t*>(s->GetMemory());
    const std::vector<uint8_t> signature(sb, sb + s->GetSize());

    for (int i = 0; i < count; ++i) {
        if (operation == "encrypt") {
            rsa->Encrypt(message.data(), 32);
        } else if (operation == "decrypt") {
            rsa->Decrypt(cipher.data(), static_cast<uint32_t>(cipher.size()));
        } else if (operation == "sign") {
            rsa->SignData(message.data(), static_cast<uint32_t>(message.size()));
        } else if (operation == "verify") {
            rsa->VerifySignature(message.data(), static_cast<uint32_t>(message.size()), signature.data(),
                                 static_cast<uint32_t>(signature.size()));
        } else if (operation == "keygen") {
            rsa->GenerateKeys(static_cast<uint32_t>(bits / 8));
        } else {
            std::fprintf(stderr, "unknown operation %s\n", operation.c_str());
            return 2;
        }
    }
    std::printf("%d bits: %d x %s (%s)\n", bits, count, operation.c_str(), primes ? "primes" : "no primes");
    return 0;
}
