// Blinded private-key operations give the results of unblinded ones, with a fresh factor each time.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <memory>
#include <random>
#include <set>

#include "KXCryptoComp.h"
#include "KXUtils.h"
#include "RSACryptography.h"

using namespace kx;

namespace {

String BNHex(const BIGNUM* n) {
    char* text = BN_bn2hex(n);
    String hex = text;
    OPENSSL_free(text);
    return hex;
}

}  // namespace

// Over random keys and messages, a component holding both keys (blinded) decrypts and signs exactly
// as one holding only n and d (unblinded), and as OpenSSL's raw operation.
TEST(RSABlinding, SameResultsAsUnblindedOverRandomKeys) {
    std::mt19937 rng(23);
    TKX_DigestSHA1 sha1(nullptr);
    sha1.SetObjectID("1.3.14.3.2.26");
    for (int key = 0; key < 8; ++key) {
        const int bits = 512 + 64 * key;
        std::unique_ptr<RSA, decltype(&RSA_free)> rsa(RSA_new(), RSA_free);
        std::unique_ptr<BIGNUM, decltype(&BN_free)> e(BN_new(), BN_free);
        BN_set_word(e.get(), key % 2 == 0 ? 65537 : 3);
        ASSERT_EQ(RSA_generate_key_ex(rsa.get(), bits, e.get(), nullptr), 1);
        const String n = BNHex(RSA_get0_n(rsa.get())), d = BNHex(RSA_get0_d(rsa.get()));

        TKX_RSACryptography blinded(nullptr), unblinded(nullptr);
        int factors = 0;
        blinded.SetOnBlindingFactor([&](GiantInt) { ++factors; });
        unblinded.SetOnBlindingFactor([&](GiantInt) { ADD_FAILURE() << "a key without e was blinded"; });
        blinded.AssignPublicKey(n, BNHex(RSA_get0_e(rsa.get())));
        for (TKX_RSACryptography* c : {&blinded, &unblinded}) {
            c->AssignPrivateKey(n, d);
            c->SetEncryptionScheme(esPlain);
            c->SetSigningDigest(&sha1);
        }
        const auto k = static_cast<size_t>(RSA_size(rsa.get()));
        for (int message = 0; message < 6; ++message) {
            SCOPED_TRACE(testing::Message() << bits << " bits, message " << message);
            // A ciphertext below n: a random one of k octets with its top octet cleared.
            std::vector<uint8_t> cipher(k), theirs(k);
            for (auto& b : cipher) b = static_cast<uint8_t>(rng());
            cipher[0] = 0;
            const String hex = BytesToHexStr(cipher.data(), static_cast<int32_t>(k));
            const String plain = blinded.DecryptHexString(hex);
            EXPECT_EQ(plain, unblinded.DecryptHexString(hex));
            ASSERT_EQ(RSA_private_decrypt(static_cast<int>(k), cipher.data(), theirs.data(), rsa.get(), RSA_NO_PADDING),
                      static_cast<int>(k));
            EXPECT_EQ(plain, BytesToHexStr(theirs.data() + 1, static_cast<int32_t>(k - 1)));

            const String text(1 + rng() % 50, static_cast<char>('a' + message));
            blinded.SignString(text);
            unblinded.SignString(text);
            EXPECT_EQ(blinded.GetSignatureValueHexStr(), unblinded.GetSignatureValueHexStr());
        }
        EXPECT_EQ(factors, 12);
    }
}

// Two decryptions of one ciphertext draw different factors, each below n and not zero.
TEST(RSABlinding, EachOperationDrawsAFreshFactor) {
    std::unique_ptr<RSA, decltype(&RSA_free)> rsa(RSA_new(), RSA_free);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> e(BN_new(), BN_free);
    BN_set_word(e.get(), 65537);
    ASSERT_EQ(RSA_generate_key_ex(rsa.get(), 512, e.get(), nullptr), 1);
    const String n = BNHex(RSA_get0_n(rsa.get()));
    TKX_RSACryptography c(nullptr);
    c.AssignPublicKey(n, "010001");
    c.AssignPrivateKey(n, BNHex(RSA_get0_d(rsa.get())));
    std::vector<String> factors;
    c.SetOnBlindingFactor([&](GiantInt r) {
        String hex;
        GiantIntToHex(r, false, hex);
        factors.push_back(hex);
    });
    const String cipher = c.EncryptString("same");
    EXPECT_EQ(c.DecryptHexString(cipher), StrToHexStr("same"));
    EXPECT_EQ(c.DecryptHexString(cipher), StrToHexStr("same"));
    ASSERT_EQ(factors.size(), 2u);
    EXPECT_NE(factors[0], factors[1]);
    for (const String& f : factors) {
        EXPECT_FALSE(f.empty() || f == "0");
        EXPECT_LE(f.size(), n.size());
    }
}
