// RSA at 1024 and 2048 bits, the kit's component against OpenSSL's RSA functions on the same key:
// PKCS #1 v1.5 encryption and decryption of one 32-byte block, SHA-1 signatures over 64 bytes and
// their verification, and key generation with the public exponent 65537. Decryption and signing
// run twice on each side: with the key's primes and with n and d alone ("no-primes").
#include <openssl/bn.h>
#include <openssl/objects.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "KXCryptoComp.h"

namespace {

using kx::String;

struct RSADeleter {
    void operator()(RSA* r) const { RSA_free(r); }
};
using RSAPtr = std::shared_ptr<RSA>;

RSAPtr GenerateOpenSSLKey(int bits) {
    RSAPtr rsa(RSA_new(), RSADeleter());
    std::unique_ptr<BIGNUM, decltype(&BN_free)> exponent(BN_new(), BN_free);
    BN_set_word(exponent.get(), RSA_F4);
    RSA_generate_key_ex(rsa.get(), bits, exponent.get(), nullptr);
    return rsa;
}

// The same key with n, e and d alone: OpenSSL's private operations then take d's power directly.
RSAPtr WithoutPrimes(const RSA* key) {
    RSAPtr rsa(RSA_new(), RSADeleter());
    RSA_set0_key(rsa.get(), BN_dup(RSA_get0_n(key)), BN_dup(RSA_get0_e(key)), BN_dup(RSA_get0_d(key)));
    return rsa;
}

String BNHex(const BIGNUM* n) {
    char* text = BN_bn2hex(n);
    String hex = text;
    OPENSSL_free(text);
    return hex;
}

// The kit's component with OpenSSL's key loaded into both halves, with or without its primes, and
// SHA-1 linked for signing.
struct KitRSA {
    vcl::TComponent owner{nullptr};
    kx::TKX_RSACryptography* rsa = new kx::TKX_RSACryptography(&owner);
    kx::TKX_DigestSHA1* sha1 = new kx::TKX_DigestSHA1(&owner);
    kx::TKX_PrimeGenerator* primes = new kx::TKX_PrimeGenerator(&owner);

    KitRSA(const RSA* key, bool withPrimes) {
        rsa->SetName("RSA1");
        rsa->AssignPublicKey(BNHex(RSA_get0_n(key)), BNHex(RSA_get0_e(key)));
        rsa->AssignPrivateKey(BNHex(RSA_get0_n(key)), BNHex(RSA_get0_d(key)));
        if (withPrimes) rsa->AssignPrimes(BNHex(RSA_get0_p(key)), BNHex(RSA_get0_q(key)));
        rsa->SetSigningDigest(sha1);
        rsa->SetPrimeGenerator(primes);
        rsa->SetSmallPublicExp(65537);
    }
};

void RegisterRSA(int bits) {
    const std::string prefix = "RSA-" + std::to_string(bits) + "-";
    const RSAPtr key = GenerateOpenSSLKey(bits);
    const auto kit = std::make_shared<KitRSA>(key.get(), true);
    const auto kitNoPrimes = std::make_shared<KitRSA>(key.get(), false);
    const auto message = std::make_shared<std::vector<uint8_t>>(kxbench::RandomBytes(32, 0x5A));
    const auto signed_data = std::make_shared<std::vector<uint8_t>>(kxbench::RandomBytes(64, 0x5B));
    const size_t k = static_cast<size_t>(RSA_size(key.get()));

    // One ciphertext and one signature of each side, for the decryption and verification runs.
    auto kitCipher = std::make_shared<std::vector<uint8_t>>();
    kit->rsa->Encrypt(message->data(), static_cast<uint32_t>(message->size()));
    {
        kx::TMemoryStream* out = kit->rsa->GetEncryptedData();
        const auto* bytes = static_cast<const uint8_t*>(out->GetMemory());
        kitCipher->assign(bytes, bytes + out->GetSize());
    }
    auto kitSignature = std::make_shared<std::vector<uint8_t>>();
    kit->rsa->SignData(signed_data->data(), static_cast<uint32_t>(signed_data->size()));
    {
        kx::TMemoryStream* out = kit->rsa->GetSignatureValue();
        const auto* bytes = static_cast<const uint8_t*>(out->GetMemory());
        kitSignature->assign(bytes, bytes + out->GetSize());
    }
    auto sslCipher = std::make_shared<std::vector<uint8_t>>(k);
    RSA_public_encrypt(static_cast<int>(message->size()), message->data(), sslCipher->data(), key.get(), RSA_PKCS1_PADDING);
    auto sslSignature = std::make_shared<std::vector<uint8_t>>(k);
    unsigned int sslSignatureLength = 0;
    {
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(signed_data->data(), signed_data->size(), digest);
        RSA_sign(NID_sha1, digest, SHA_DIGEST_LENGTH, sslSignature->data(), &sslSignatureLength, key.get());
    }

    kxbench::RegisterOperation(prefix + "encrypt", "kit", [kit, message] {
        kit->rsa->Encrypt(message->data(), static_cast<uint32_t>(message->size()));
    });
    kxbench::RegisterOperation(prefix + "encrypt", "OpenSSL", [key, message, k] {
        std::vector<uint8_t> out(k);
        RSA_public_encrypt(static_cast<int>(message->size()), message->data(), out.data(), key.get(), RSA_PKCS1_PADDING);
        benchmark::DoNotOptimize(out.data());
    });
    // The private operations with the key's primes (by halves) and with n and d alone.
    for (const auto& [implementation, component] : {std::pair{"kit", kit}, std::pair{"kit:no-primes", kitNoPrimes}}) {
        kxbench::RegisterOperation(prefix + "decrypt", implementation, [component, kitCipher] {
            component->rsa->Decrypt(kitCipher->data(), static_cast<uint32_t>(kitCipher->size()));
        });
        kxbench::RegisterOperation(prefix + "sign", implementation, [component, signed_data] {
            component->rsa->SignData(signed_data->data(), static_cast<uint32_t>(signed_data->size()));
        });
    }
    for (const auto& [implementation, sslKey] : {std::pair{"OpenSSL", key}, std::pair{"OpenSSL:no-primes", WithoutPrimes(key.get())}}) {
        kxbench::RegisterOperation(prefix + "decrypt", implementation, [sslKey, sslCipher, k] {
            std::vector<uint8_t> out(k);
            RSA_private_decrypt(static_cast<int>(sslCipher->size()), sslCipher->data(), out.data(), sslKey.get(),
                                RSA_PKCS1_PADDING);
            benchmark::DoNotOptimize(out.data());
        });
        kxbench::RegisterOperation(prefix + "sign", implementation, [sslKey, signed_data, k] {
            unsigned char digest[SHA_DIGEST_LENGTH];
            SHA1(signed_data->data(), signed_data->size(), digest);
            std::vector<uint8_t> out(k);
            unsigned int length = 0;
            RSA_sign(NID_sha1, digest, SHA_DIGEST_LENGTH, out.data(), &length, sslKey.get());
            benchmark::DoNotOptimize(out.data());
        });
    }
    kxbench::RegisterOperation(prefix + "verify", "kit", [kit, signed_data, kitSignature] {
        kit->rsa->VerifySignature(signed_data->data(), static_cast<uint32_t>(signed_data->size()), kitSignature->data(),
                                  static_cast<uint32_t>(kitSignature->size()));
    });
    kxbench::RegisterOperation(prefix + "verify", "OpenSSL", [key, signed_data, sslSignature, sslSignatureLength] {
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(signed_data->data(), signed_data->size(), digest);
        benchmark::DoNotOptimize(RSA_verify(NID_sha1, digest, SHA_DIGEST_LENGTH, sslSignature->data(),
                                            sslSignatureLength, key.get()));
    });
    // Key generation times vary with the distance to the next primes: many runs are needed for a
    // steady mean, so these take the longest.
    // A component of its own, so that the keys it makes replace none of the key above.
    const auto generator = std::make_shared<KitRSA>(key.get(), false);
    kxbench::RegisterOperation(prefix + "keygen", "kit", [generator, bits] {
        generator->rsa->GenerateKeys(static_cast<uint32_t>(bits / 8));
    });
    kxbench::RegisterOperation(prefix + "keygen", "OpenSSL", [bits] { benchmark::DoNotOptimize(GenerateOpenSSLKey(bits)); });
}

}  // namespace

void RegisterRSABenchmarks() {
    for (int bits : {1024, 2048}) RegisterRSA(bits);
}
