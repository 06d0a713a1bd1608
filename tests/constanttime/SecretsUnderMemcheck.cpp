// The private-key operations with their secrets marked undefined for valgrind's memcheck, which then
// reports every branch, conditional move and memory address that depends on them. Run by
// check_constant_time.sh under memcheck with --error-exitcode, so that any report fails the check.
//
// Marked: the digits of d, p and q once the key is read (everything the private operation derives
// from them follows: the half exponents, q^-1 mod p, the decrypted block); the kit marks the
// blinding factor itself when it draws one. Results are marked defined before they are compared.
// Digit counts stay defined: the length of a key's numbers is public.
//
// Then AES's portable path, selected even where the processor's instructions would run: its key
// schedule and its block calls on a marked key and marked data.
//
// Usage: SecretsUnderMemcheck KEY.pem...   each an RSA private key with its primes
//        SecretsUnderMemcheck --planted     a branch on a marked byte, which memcheck must report
#include <valgrind/memcheck.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "AESPaths.h"
#include "DigestComponents.h"
#include "KXUtils.h"
#include "RSACryptography.h"

namespace {

using kx::String;

class TSecretProbe : public kx::TKX_RSACryptography {
public:
    using TKX_RSACryptography::TKX_RSACryptography;
    // Marks the private numbers secret, after which nothing of the key may be set again.
    void MarkSecret() {
        for (kx::GiantInt g : {FKeyD.get(), FPrimeP.get(), FPrimeQ.get()}) {
            const int32_t digits = g->sign < 0 ? -g->sign : g->sign;
            VALGRIND_MAKE_MEM_UNDEFINED(g->digits, sizeof(uint32_t) * static_cast<size_t>(digits));
        }
    }
};

int failures = 0;

void Expect(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
}

// Decrypts a valid block and a block of other octets (below n, so that it reaches the decoder). The
// plain text is compared as octets: turned into hex, it would be looked up in a table.
void DecryptBoth(TSecretProbe& rsa, const std::string& what) {
    const String plain = "attack at dawn";
    rsa.EncryptString(plain);
    String cipher(static_cast<size_t>(rsa.GetEncryptedData()->GetSize()), '\0');
    std::memcpy(cipher.data(), rsa.GetEncryptedData()->GetMemory(), cipher.size());
    rsa.Decrypt(cipher.data(), static_cast<uint32_t>(cipher.size()));
    vcl::TMemoryStream* result = rsa.GetDecryptedData();
    VALGRIND_MAKE_MEM_DEFINED(result->GetMemory(), static_cast<size_t>(result->GetSize()));
    Expect(String(reinterpret_cast<const char*>(result->GetMemory()), static_cast<size_t>(result->GetSize())) == plain,
           what + ": valid block");
    cipher[0] = 0;
    for (size_t i = 1; i < cipher.size(); ++i) cipher[i] = static_cast<char>(i * 37 + 11);
    bool refused = false;
    try {
        rsa.Decrypt(cipher.data(), static_cast<uint32_t>(cipher.size()));
    } catch (const vcl::Exception&) {
        refused = true;
    }
    Expect(refused, what + ": invalid block refused");
}

void Sign(TSecretProbe& rsa, const std::string& what, bool verify) {
    rsa.SignString("a message");
    vcl::TMemoryStream* signature = rsa.GetSignatureValue();
    VALGRIND_MAKE_MEM_DEFINED(signature->GetMemory(), static_cast<size_t>(signature->GetSize()));
    Expect(signature->GetSize() > 0, what + ": signature");
    if (verify) rsa.VerifySignature("a message", 9, signature->GetMemory(), static_cast<uint32_t>(signature->GetSize()));
}

// Every path of the private operation for one key: by halves (blinded, checked against e), directly
// without the primes (blinded), directly without e (unblinded); both encryption schemes.
void Exercise(const char* keyFile) {
    kx::TKX_DigestSHA1 sha1(nullptr);
    for (const int variant : {0, 1, 2}) {
        const std::string what =
            std::string(keyFile) + (variant == 0 ? " with primes" : variant == 1 ? " without primes" : " without e");
        TSecretProbe rsa(nullptr), alone(nullptr);
        rsa.SetEncryptingDigest(&sha1);
        rsa.ImportKeyPairFromPEM(keyFile);
        if (variant > 0) rsa.AssignPrimes("", "");
        if (variant == 2) {
            String n, d;
            rsa.ExtractPrivateKey(n, d);
            alone.AssignPrivateKey(n, d);
            alone.MarkSecret();
            Sign(alone, what, false);
            continue;
        }
        rsa.MarkSecret();
        for (const kx::TRSAEncryptionScheme scheme : {kx::esPkcs1, kx::esOaep}) {
            rsa.SetEncryptionScheme(scheme);
            DecryptBoth(rsa, what + (scheme == kx::esPkcs1 ? ", PKCS #1" : ", OAEP"));
        }
        Sign(rsa, what, true);
    }
}

// Each key length through the schedule, then ECB and CBC both ways over five blocks (a group of
// four and a block alone), from marked bytes back to them; only the final comparison is unmarked.
void ExerciseAES() {
    kx::detail::SelectAESPath(kx::detail::AESPortablePath());
    uint8_t key[32], plain[80], vector[16];
    for (size_t i = 0; i < sizeof plain; ++i) plain[i] = static_cast<uint8_t>(i * 29 + 3);
    std::memcpy(key, plain + 40, sizeof key);
    VALGRIND_MAKE_MEM_UNDEFINED(key, sizeof key);
    for (const int32_t length : {16, 24, 32}) {
        const std::string what = "AES with a " + std::to_string(length) + "-byte key";
        kx::AESExtendedKey extKey;
        kx::AESKeySetup(key, length, &extKey);
        uint8_t data[sizeof plain];
        std::memcpy(data, plain, sizeof data);
        VALGRIND_MAKE_MEM_UNDEFINED(data, sizeof data);
        kx::AESECBEncrypt(&extKey, data, 5);
        kx::AESECBDecrypt(&extKey, data, 5);
        std::memset(vector, 0x36, sizeof vector);
        kx::AESCBCEncrypt(&extKey, data, data, 5, vector);
        std::memset(vector, 0x36, sizeof vector);
        kx::AESCBCDecrypt(&extKey, data, data, 5, vector);
        VALGRIND_MAKE_MEM_DEFINED(data, sizeof data);
        Expect(std::memcmp(data, plain, sizeof data) == 0, what + ": round trip");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--planted") == 0) {
        volatile unsigned char secret = 1;
        VALGRIND_MAKE_MEM_UNDEFINED(const_cast<unsigned char*>(&secret), 1);
        if (secret == 1) std::puts("planted branch taken");
        return 0;
    }
    if (RUNNING_ON_VALGRIND == 0) std::fputs("not under valgrind: the operations run, nothing is checked\n", stderr);
    for (int i = 1; i < argc; ++i) Exercise(argv[i]);
    ExerciseAES();
    return failures == 0 ? 0 : 1;
}
