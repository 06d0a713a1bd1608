// Every entry point that writes a private or symmetric key writes it through vcl::WriteSecretFile:
// owner-only from creation on, whatever the umask; whole or not at all when the disk fills up, the
// previous file then kept octet for octet; the platform's messages for a file it cannot create.
#include "TestErrors.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "AtomicFile.h"
#include "KXCryptoComp.h"
#include "RSACryptography.h"

using namespace kx;

namespace {

// A small RSA key pair; the savers only encode it.
constexpr char kModulus[] = "00C0FFEE11C0FFEE11C0FFEE11C0FFEE11C0FFEE11C0FFEE11C0FFEE11C0FFEE11";
constexpr char kPrivateExponent[] = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

class KeyFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const String key = "00112233445566778899AABBCCDDEEFF";
        AES->SetKeyHexStr(key);
        AES->SetInitVectorHexStr(key);
        RSA->AssignPublicKey(kModulus, "010001");
        RSA->AssignPrivateKey(kModulus, kPrivateExponent);
    }

    vcl::TComponent Owner{nullptr};
    TKX_AESCryptography* AES = new TKX_AESCryptography(&Owner);
    TKX_RSACryptography* RSA = new TKX_RSACryptography(&Owner);
    const kxtest::TUmask Mask{0};  // the widest rights a new file could get
};

}  // namespace

TEST_F(KeyFiles, AreOwnerOnlyAndWholeOrNotWrittenAtAll) {
    const struct {
        const char* Saver;
        std::function<void(const std::string&)> Save;
    } savers[] = {
        {"symmetric SaveKeysToFile", [&](const std::string& f) { AES->SaveKeysToFile(f); }},
        {"RSA SaveKeysToFile", [&](const std::string& f) { RSA->SaveKeysToFile(f); }},
        {"ExportPrivateKey", [&](const std::string& f) { RSA->ExportPrivateKey(f); }},
        {"ExportKeyPairToDER", [&](const std::string& f) { RSA->ExportKeyPairToDER(f); }},
        {"ExportKeyPairToPEM", [&](const std::string& f) { RSA->ExportKeyPairToPEM(f); }},
    };
    const std::string path = kxtest::TempPath("key_file"), previous = "the previous key file\r\n";
    for (const auto& s : savers) {
        SCOPED_TRACE(s.Saver);
        std::filesystem::remove(path);
        s.Save(path);
        EXPECT_EQ(kxtest::FileRights(path), 0600u);
        const std::string whole = kxtest::ReadFile(path);
        ASSERT_FALSE(whole.empty());

        // A disk that fills up one octet before the end.
        kxtest::WriteFile(path, previous);
        std::filesystem::permissions(path, std::filesystem::perms(0644));
        vcl::TAtomicFileStream::SetWriteLimitForTesting(static_cast<int64_t>(whole.size()) - 1);
        EXPECT_EQ(kxtest::ErrorText<vcl::EWriteError>([&] { s.Save(path); }), "Stream write error");
        vcl::TAtomicFileStream::SetWriteLimitForTesting(-1);
        EXPECT_EQ(kxtest::ReadFile(path), previous);
        EXPECT_EQ(kxtest::FileRights(path), 0644u);
        EXPECT_EQ(kxtest::LeftoverTemps(path), 0u);

        // Room enough: the previous file is replaced, and takes the key file's rights.
        s.Save(path);
        EXPECT_EQ(kxtest::ReadFile(path), whole);
        EXPECT_EQ(kxtest::FileRights(path), 0600u);
        EXPECT_EQ(kxtest::LeftoverTemps(path), 0u);

        const std::string missing = kxtest::TempPath("no_such_folder") + "/key";
        EXPECT_EQ(kxtest::ErrorText<vcl::EFCreateError>([&] { s.Save(missing); }),
                  "Cannot create file \"" + missing + "\". No such file or directory");
    }
    std::filesystem::remove(path);
}

// Public keys are meant to be handed out: they keep a new file's usual rights.
TEST_F(KeyFiles, APublicKeyGetsTheUsualRights) {
    const std::string path = kxtest::TempPath("public_key.der");
    std::filesystem::remove(path);
    RSA->ExportPublicKey(path);
    EXPECT_EQ(kxtest::FileRights(path), 0644u);
    std::filesystem::remove(path);
}
