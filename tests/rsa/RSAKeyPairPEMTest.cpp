// Key-pair PEM files: OpenSSL reads and checks what the kit writes, and the kit reads OpenSSL's
// traditional "RSA PRIVATE KEY" files with the same numbers.
#include "TestErrors.h"
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "KXDER.h"
#include "RSATestSupport.h"

using namespace kx;
using namespace rsatest;

namespace {

PKey ReadPEMFile(const std::string& name) {
    std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_file(name.c_str(), "r"), BIO_free);
    if (!bio) return nullptr;
    return PKey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

class RSAKeyPairPEM : public ::testing::Test {
protected:
    RSAKeyPairPEM() {
        RSA->SetName("RSA1");
        RSA->SetPrimeGenerator(new TKX_PrimeGenerator(&Owner));
        RSA->SetSmallPublicExp(65537);
    }

    vcl::TComponent Owner{nullptr};
    TRSAProbe* RSA = new TRSAProbe(&Owner);
    const std::string Name = TempFile("pair.pem");
};

}  // namespace

TEST_F(RSAKeyPairPEM, ExportPassesOpenSSLsCheckWithTheSameNumbers) {
    for (uint32_t bytes : {64u, 96u}) {
        RSA->GenerateKeys(bytes);
        RSA->ExportKeyPairToPEM(Name);
        const std::string text = kxtest::ReadFile(Name);
        EXPECT_EQ(text.rfind("-----BEGIN RSA PRIVATE KEY-----\r\n", 0), 0u);
        EXPECT_NE(text.find("-----END RSA PRIVATE KEY-----\r\n"), std::string::npos);

        PKey key = ReadPEMFile(Name);
        ASSERT_TRUE(key);
        EXPECT_TRUE(OpenSSLAcceptsKey(key.get()));
        ExpectSameNumbers(key.get(), *RSA);
        // The command-line tool agrees.
        EXPECT_EQ(std::system(("openssl rsa -check -noout -in " + Name + " > /dev/null 2>&1").c_str()), 0);

        String title;
        TDerNode pair;
        pair.SetDERCode(LoadDERFromPEMFile(Name, title));
        EXPECT_EQ(pair.GetChildCount(), 9);
    }
    std::remove(Name.c_str());
}

TEST_F(RSAKeyPairPEM, WithoutPrimesTheFileHoldsSixIntegers) {
    RSA->AssignPublicKey("00C3", "03");
    RSA->AssignPrivateKey("00C3", "07");
    RSA->ExportKeyPairToPEM(Name);
    String title;
    TDerNode pair;
    pair.SetDERCode(LoadDERFromPEMFile(Name, title));
    EXPECT_EQ(title, "RSA PRIVATE KEY");
    EXPECT_EQ(pair.GetChildCount(), 6);
    std::remove(Name.c_str());
}

TEST_F(RSAKeyPairPEM, AnOpenSSLKeyImportsWithOpenSSLsNumbersAndExportsOctetForOctet) {
    PKey generated(EVP_RSA_gen(1024));
    ASSERT_TRUE(generated);
    {
        std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_file(Name.c_str(), "w"), BIO_free);
        ASSERT_TRUE(bio);
        ASSERT_EQ(PEM_write_bio_PrivateKey_traditional(bio.get(), generated.get(), nullptr, nullptr, 0, nullptr,
                                                       nullptr),
                  1);
    }
    const std::string openSSLText = kxtest::ReadFile(Name);
    ASSERT_EQ(openSSLText.rfind("-----BEGIN RSA PRIVATE KEY-----", 0), 0u);

    RSA->ImportKeyPairFromPEM(Name);
    ExpectSameNumbers(generated.get(), *RSA);
    EXPECT_EQ(RSA->GetKeyNPubHexStr(), RSA->GetKeyNPrivHexStr());
    EXPECT_TRUE(RSA->TestKeyPair());

    // Both write minimal DER, so the kit's key-pair file is OpenSSL's own encoding.
    String title;
    const String openSSLDER = LoadDERFromPEMFile(Name, title);
    const std::string exported = TempFile("reexported.der");
    RSA->ExportKeyPairToDER(exported);
    EXPECT_EQ(LoadDERFromFile(exported), openSSLDER);
    std::remove(exported.c_str());
    std::remove(Name.c_str());
}

TEST_F(RSAKeyPairPEM, FilesOfOtherKindsAreRefused) {
    TDerNode node;
    node.SetDERCode("020105");
    node.SetPEMTitle("CERTIFICATE");
    node.SaveToPEMFile(Name);
    ASSERT_EQ(kxtest::ErrorText<ErrorCipher>([&] { RSA->ImportKeyPairFromPEM(Name); }),
              "File does not contain RSA key pair: '" + Name + "'");
    std::ofstream(Name, std::ios::binary) << "not a PEM file\r\n";
    EXPECT_THROW(RSA->ImportKeyPairFromPEM(Name), ErrorCipher);
    EXPECT_EQ(RSA->GetPublicKeyBitValue(), "");

    // An export that cannot write a key pair leaves no file behind.
    std::remove(Name.c_str());
    RSA->AssignPublicKey("00C3", "03");
    EXPECT_THROW(RSA->ExportKeyPairToPEM(Name), ErrorCipher);
    EXPECT_FALSE(std::filesystem::exists(Name));
}
