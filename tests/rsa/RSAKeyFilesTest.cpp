// Key files as the openssl program writes them by default: PKCS #8 "PRIVATE KEY" and
// SubjectPublicKeyInfo "PUBLIC KEY", in PEM and DER, import with OpenSSL's numbers; encrypted keys
// are refused with a message that says how to decrypt them; exports keep the PKCS #1 key pair.
#include "TestErrors.h"
#include "TestOpenSSLTool.h"
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

#include "KXDER.h"
#include "RSATestSupport.h"

using namespace kx;
using namespace rsatest;

namespace {

// One key made by "openssl genrsa" and the forms derived from it with "openssl pkey".
class RSAKeyFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = std::make_unique<kxtest::TScratchFolder>("rsa_keyfiles");
        ASSERT_TRUE(Folder->OpenSSL("genrsa -out key.pem 1024"));
        ASSERT_TRUE(Folder->OpenSSL("pkey -in key.pem -outform DER -out key.der"));
        ASSERT_TRUE(Folder->OpenSSL("rsa -in key.pem -pubout -out pub.pem"));
        ASSERT_TRUE(Folder->OpenSSL("rsa -in key.pem -pubout -outform DER -out pub.der"));
        ASSERT_TRUE(Folder->OpenSSL("rsa -in key.pem -traditional -aes128 -passout pass:kit -out traditional.pem"));
        ASSERT_TRUE(Folder->OpenSSL("pkey -in key.pem -aes128 -passout pass:kit -out pkcs8.pem"));
        ASSERT_TRUE(Folder->OpenSSL("pkcs8 -topk8 -in key.pem -v2 aes128 -passout pass:kit -outform DER -out pkcs8.der"));
        ASSERT_TRUE(Folder->OpenSSL("genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.pem"));
        std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(Folder->File("key.pem").c_str(), "r"), std::fclose);
        ASSERT_TRUE(in);
        Key.reset(PEM_read_PrivateKey(in.get(), nullptr, nullptr, nullptr));
        ASSERT_TRUE(Key);
    }
    static void TearDownTestSuite() {
        Key.reset();
        Folder.reset();
    }

    static std::string File(const char* name) { return Folder->File(name); }
    // Imports the named file through the entry point its extension calls for.
    static void Import(TRSAProbe& rsa, const char* name) {
        if (std::string(name).ends_with(".pem"))
            rsa.ImportKeyPairFromPEM(File(name));
        else
            rsa.ImportKeyPairFromDER(File(name));
    }

    static inline std::unique_ptr<kxtest::TScratchFolder> Folder;
    static inline PKey Key;
    vcl::TComponent Owner{nullptr};
    TRSAProbe* RSA = new TRSAProbe(&Owner);
};

}  // namespace

TEST_F(RSAKeyFiles, PrivateKeyFilesImportWithOpenSSLsNumbers) {
    ASSERT_EQ(kxtest::ReadFile(File("key.pem")).rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    for (const char* name : {"key.pem", "key.der"}) {
        SCOPED_TRACE(name);
        TRSAProbe rsa(nullptr);
        Import(rsa, name);
        ExpectSameNumbers(Key.get(), rsa);
        EXPECT_TRUE(rsa.TestKeyPair());
        // Exports keep the PKCS #1 key pair, which OpenSSL reads as the same key.
        const std::string exported = TempFile("exported.pem");
        rsa.ExportKeyPairToPEM(exported);
        EXPECT_EQ(kxtest::ReadFile(exported).rfind("-----BEGIN RSA PRIVATE KEY-----", 0), 0u);
        String title;
        PKey back = ReadPrivateKeyDER(kxtest::FromHex(LoadDERFromPEMFile(exported, title)));
        ASSERT_TRUE(back);
        EXPECT_EQ(EVP_PKEY_eq(back.get(), Key.get()), 1);
        std::remove(exported.c_str());
    }
}

// A public key file sets the public key alone, and a SubjectPublicKeyInfo given as the public key
// bit value reads as the key it holds.
TEST_F(RSAKeyFiles, PublicKeyFilesImportWithOpenSSLsNumbers) {
    ASSERT_EQ(kxtest::ReadFile(File("pub.pem")).rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
    const std::string n = OpenSSLNumber(Key.get(), OSSL_PKEY_PARAM_RSA_N);
    const std::string e = OpenSSLNumber(Key.get(), OSSL_PKEY_PARAM_RSA_E);
    for (const char* name : {"pub.pem", "pub.der"}) {
        SCOPED_TRACE(name);
        TRSAProbe rsa(nullptr);
        Import(rsa, name);
        EXPECT_EQ(NumberHex(rsa.KeyNPub()), n);
        EXPECT_EQ(NumberHex(rsa.KeyE()), e);
        EXPECT_EQ(rsa.GetPrivateKeyBitValue(), "");
    }
    const std::string der = kxtest::ReadFile(File("pub.der"));
    RSA->SetPublicKeyBitValue(kxtest::ToHex(reinterpret_cast<const uint8_t*>(der.data()), der.size()));
    EXPECT_EQ(NumberHex(RSA->KeyNPub()), n);
    EXPECT_EQ(NumberHex(RSA->KeyE()), e);
    String modulus, exponent;
    RSA->ExtractPublicKey(modulus, exponent);
    EXPECT_EQ(NumberHex(modulus), n);
}

TEST_F(RSAKeyFiles, EncryptedAndForeignKeysAreRefusedClearly) {
    struct Case {
        const char* name;
        const char* message;
    };
    const String encrypted = "Encrypted key files are not supported: '%s'. Decrypt the key first, for example with "
                             "'openssl pkey -in encrypted.pem -out plain.pem' ('openssl rsa' for a traditional RSA PEM)";
    const Case cases[] = {
        {"traditional.pem", encrypted.c_str()},
        {"pkcs8.pem", encrypted.c_str()},
        {"pkcs8.der", encrypted.c_str()},
        {"ec.pem", "File does not contain RSA key pair: '%s'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kxtest::ErrorText<ErrorCipher>([&] { Import(*RSA, c.name); }),
                  vcl::Format(c.message, {String(File(c.name))}));
        EXPECT_EQ(RSA->GetPublicKeyBitValue(), "");
    }
}
