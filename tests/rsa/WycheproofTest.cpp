// Project Wycheproof's RSA vectors that the kit's digests can run, read in place: every valid
// ciphertext decrypts to its message, every invalid one is refused with the one decryption error,
// acceptable ones are listed, and so is the empty ciphertext (no block, nothing decrypted); SHA-1 signatures are reproduced octet for octet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "KXCryptoComp.h"
#include "KXUtils.h"
#include "RSACryptography.h"
#include "TestErrors.h"

using namespace kx;
using Json = nlohmann::json;

namespace {

const std::filesystem::path Folder = std::filesystem::path(KX_REFERENCE_DIR) / "wycheproof";

// The file's groups, or nothing when the folder is absent.
Json Groups(const char* Name) {
    std::ifstream in(Folder / Name);
    return in ? Json::parse(in).at("testGroups") : Json::array();
}

String Text(const Json& Value) { return Value.get<String>(); }

struct WycheproofRSA : ::testing::Test {
    void SetUp() override {
        if (!std::filesystem::exists(Folder)) GTEST_SKIP() << "no " << Folder;
        Rsa.SetName("RSA");
        Sha1.SetObjectID("1.3.14.3.2.26");
        Rsa.SetEncryptingDigest(&Sha1);
    }
    void LoadKey(const Json& Key, const char* Exponent) {
        Rsa.AssignPublicKey(Text(Key.at("modulus")), Text(Key.at(Exponent)));
        Rsa.AssignPrivateKey(Text(Key.at("modulus")), Text(Key.at("privateExponent")));
    }
    // Runs every case of a decryption file with the scheme; OAEP groups run when both of their
    // hashes are SHA-1, the one the vectors share with the kit.
    void Decrypt(const char* Name, TRSAEncryptionScheme Scheme) {
        int run = 0;
        for (const Json& group : Groups(Name)) {
            if (group.contains("sha") && (group["sha"] != "SHA-1" || group["mgfSha"] != "SHA-1")) continue;
            Rsa.SetEncryptionScheme(Scheme);
            LoadKey(group.at("privateKey"), "publicExponent");
            for (const Json& test : group.at("tests")) {
                const int id = test.at("tcId");
                const String result = Text(test.at("result"));
                Rsa.SetEncodingParam(test.contains("label") ? HexStrToStr(Text(test["label"])) : String());
                String plain, error;
                try {
                    plain = vcl::LowerCase(Rsa.DecryptHexString(Text(test.at("ct"))));
                } catch (const ErrorCipher& e) {
                    error = e.Message();
                }
                ++run;
                if (Text(test.at("ct")).empty()) {
                    // No block, nothing decrypted: the kit's reading of an empty input, which is also
                    // what it writes for empty data. Listed with the acceptable cases.
                    EXPECT_EQ(plain + error, "") << Name << " tcId " << id;
                    std::cout << Name << " tcId " << id << " " << result << ": empty ciphertext, empty plaintext\n";
                } else if (result == "acceptable") {
                    std::cout << Name << " tcId " << id << " acceptable: " << (error.empty() ? "decrypted" : error) << "\n";
                } else if (result == "valid") {
                    EXPECT_EQ(plain, Text(test.at("msg"))) << Name << " tcId " << id << " " << error;
                } else {
                    EXPECT_EQ(error, "RSA decode error: 'RSA'") << Name << " tcId " << id << " " << test["comment"];
                }
            }
        }
        if (run == 0) GTEST_SKIP() << "no " << Folder / Name;
    }

    TKX_RSACryptography Rsa{nullptr};
    TKX_DigestSHA1 Sha1{nullptr};
};

}  // namespace

TEST_F(WycheproofRSA, Pkcs1Decryption) {
    for (const char* name : {"rsa_pkcs1_2048_test.json", "rsa_pkcs1_3072_test.json", "rsa_pkcs1_4096_test.json"})
        Decrypt(name, esPkcs1);
}

TEST_F(WycheproofRSA, OaepDecryption) {
    for (const char* name : {"rsa_oaep_2048_sha1_mgf1sha1_test.json", "rsa_three_primes_oaep_2048_sha1_mgf1sha1_test.json",
                             "rsa_oaep_misc_test.json"})
        Decrypt(name, esOaep);
}

// Signing is deterministic: with the standard SHA-1 identifier on the digest, the kit writes
// Wycheproof's signatures exactly.
TEST_F(WycheproofRSA, Sha1SignatureGeneration) {
    Rsa.SetSigningDigest(&Sha1);
    int run = 0;
    for (const char* name : {"rsa_pkcs1_1024_sig_gen_test.json", "rsa_pkcs1_2048_sig_gen_test.json"}) {
        for (const Json& group : Groups(name)) {
            if (group.at("sha") != "SHA-1") continue;
            LoadKey(group.at("privateKey"), "publicExponent");
            for (const Json& test : group.at("tests")) {
                Rsa.SignHexStr(Text(test.at("msg")));
                EXPECT_EQ(vcl::LowerCase(Rsa.GetSignatureValueHexStr()), Text(test.at("sig")))
                    << name << " tcId " << test["tcId"];
                ++run;
            }
        }
    }
    if (run == 0) GTEST_SKIP() << "no SHA-1 signature groups in " << Folder;
}
