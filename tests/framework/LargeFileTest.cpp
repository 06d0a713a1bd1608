// Files beyond 2 GiB and 4 GiB (sparse, so they cost no disk): the piecewise paths give the right
// bytes where 32-bit sizes and offsets would wrap, in memory bounded by a few pieces. The outputs
// are real and large: each is deleted as soon as it is checked, and the fixture removes whatever
// is left, also after a failure. Optimised build only: under the sanitizers the same paths run on
// small files with small pieces (StreamingTest).
#define OPENSSL_SUPPRESS_DEPRECATED
#include "TestFiles.h"
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/bn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KXCryptoComp.h"
#include "KXUtils.h"

using namespace kx;

namespace {

constexpr int64_t kAbove2GiB = (int64_t{1} << 31) + 5;
constexpr int64_t kAbove4GiB = (int64_t{1} << 32) + 16 + 3;  // ends in a partial block
// Peak resident memory allowed to the whole test program: the pieces are 1 MiB.
constexpr int64_t kMemoryBoundKiB = 64 * 1024;

int64_t PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

// size bytes of the file from offset.
std::string ReadAt(const std::string& name, int64_t offset, size_t size) {
    std::ifstream in(name, std::ios::binary);
    in.seekg(offset);
    std::string s(size, '\0');
    in.read(s.data(), static_cast<std::streamsize>(size));
    s.resize(static_cast<size_t>(in.gcount()));
    return s;
}

class LargeFile : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "large files run in the optimised build only";
#endif
        Owner.SetName("Data1");
    }
    ~LargeFile() override {
        for (const auto& f : {In, Out}) std::filesystem::remove(f);
    }
    void MakeSparse(int64_t size) {
        { std::ofstream(In, std::ios::binary | std::ios::trunc); }
        std::filesystem::resize_file(In, static_cast<uintmax_t>(size));
    }

    vcl::TComponent Owner{nullptr};
    std::string In = kxtest::TempPath("large_in"), Out = kxtest::TempPath("large_out");
};

}  // namespace

// The input is all zeros, so around any offset the cipher text is what the buffer path gives for
// a few zero blocks started from the block before it (the IV of CBC and CFB). Windows at the start,
// across 2 GiB and 4 GiB and at the partial end.
TEST_F(LargeFile, ChainedModesAcrossThe32BitBoundaries) {
    auto* bf = new TKX_BFCryptography(&Owner);
    bf->SetName("BF1");
    bf->GenerateKeys(16);
    struct Case {
        TCipherMode mode;
        int64_t size;
    } cases[] = {{cmCFB, kAbove2GiB}, {cmCBC, kAbove4GiB}};  // ECB and OFB share these pieces' paths
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        bf->SetCipherMode(c.mode);
        MakeSparse(c.size);
        uint64_t lastOffset = 0;
        bf->SetOnAfterEncryptBlock([&](vcl::TObject*, void*, uint64_t offset, uint32_t) { lastOffset = offset; });
        bf->EncryptFile(In, Out);
        bf->SetOnAfterEncryptBlock(nullptr);
        ASSERT_EQ(static_cast<int64_t>(std::filesystem::file_size(Out)), c.size);
        // The last block event carries the true offset, past any 32-bit wrap.
        const int64_t lastWhole = (c.size / 8 - 1) * 8;
        EXPECT_EQ(lastOffset, static_cast<uint64_t>(c.mode == cmCFB || c.mode == cmOFB ? c.size / 8 * 8 : lastWhole));

        const String iv = bf->GetInitVectorHexStr();
        for (int64_t at : {int64_t{0}, (int64_t{1} << 31) - 16, (int64_t{1} << 32) - 16, c.size / 8 * 8 - 24}) {
            if (at + 40 > c.size) continue;
            // 40 bytes, or to the end for the last window, whose partial block ECB and CBC leave as it was.
            const int64_t last = c.size / 8 * 8 - 24;
            const std::string window = ReadAt(Out, at, static_cast<size_t>(at == last ? c.size - at : 40));
            bf->SetInitVectorHexStr(at == 0 ? iv : StrToHexStr(ReadAt(Out, at - 8, 8)));
            const String expected = bf->EncryptString(std::string(window.size(), '\0'));
            EXPECT_EQ(StrToHexStr(window), expected) << "at " << at;
        }
        bf->SetInitVectorHexStr(iv);
        std::filesystem::remove(Out);
    }
    EXPECT_LT(PeakResidentKiB(), kMemoryBoundKiB);
}

// SHA-1 of a file above 4 GiB against OpenSSL streaming over the same file, and an RSA signature
// over its MD5 (the digest whose identifier both sides name alike) that OpenSSL accepts.
TEST_F(LargeFile, DigestAndSignatureAbove4GiB) {
    MakeSparse(kAbove4GiB);
    using MdCtx = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;
    MdCtx sha(EVP_MD_CTX_new(), EVP_MD_CTX_free), md5(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(sha.get(), EVP_sha1(), nullptr);
    EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr);
    {
        std::ifstream in(In, std::ios::binary);
        std::vector<char> buffer(1 << 20);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            EVP_DigestUpdate(sha.get(), buffer.data(), static_cast<size_t>(in.gcount()));
            EVP_DigestUpdate(md5.get(), buffer.data(), static_cast<size_t>(in.gcount()));
        }
    }
    unsigned char expected[20], expectedMD5[16];
    EVP_DigestFinal_ex(sha.get(), expected, nullptr);
    EVP_DigestFinal_ex(md5.get(), expectedMD5, nullptr);

    auto* sha1 = new TKX_DigestSHA1(&Owner);
    sha1->CalcDigestOfFile(In);
    EXPECT_EQ(sha1->GetDigestHex(), BytesToHexStr(expected, 20));

    std::unique_ptr<RSA, void (*)(RSA*)> rsa(RSA_new(), RSA_free);
    std::unique_ptr<BIGNUM, void (*)(BIGNUM*)> e(BN_new(), BN_free);
    BN_set_word(e.get(), 65537);
    ASSERT_EQ(RSA_generate_key_ex(rsa.get(), 1024, e.get(), nullptr), 1);
    auto hex = [](const BIGNUM* n) {
        char* text = BN_bn2hex(n);
        String s(text);
        OPENSSL_free(text);
        return s;
    };
    auto* signer = new TKX_RSACryptography(&Owner);
    signer->AssignPublicKey(hex(RSA_get0_n(rsa.get())), hex(RSA_get0_e(rsa.get())));
    signer->AssignPrivateKey(hex(RSA_get0_n(rsa.get())), hex(RSA_get0_d(rsa.get())));
    signer->SetSigningDigest(new TKX_DigestMDX(&Owner));
    signer->SignFile(In);
    const std::string signature = HexStrToStr(signer->GetSignatureValueHexStr());
    EXPECT_EQ(RSA_verify(NID_md5, expectedMD5, 16, reinterpret_cast<const unsigned char*>(signature.data()),
                         static_cast<unsigned int>(signature.size()), rsa.get()),
              1);
    signer->VerifyFileSignature(In, signature.data(), static_cast<uint32_t>(signature.size()));
    EXPECT_LT(PeakResidentKiB(), kMemoryBoundKiB);
}

namespace {

// Keeps nothing of what is written to it but the characters other than "A" (the Base64 text of zero
// bytes), with their offsets: the 5.7 GB text of a coding above 4 GiB is checked as it goes by.
class TOddCharacters : public vcl::TStream {
public:
    int32_t Write(const void* Buffer, int32_t Count) override {
        const auto* p = static_cast<const char*>(Buffer);
        for (const char* q = p; (q = std::find_if(q, p + Count, [](char c) { return c != 'A'; })) != p + Count; ++q)
            Odd[Size + (q - p)] = *q;
        Size += Count;
        return Count;
    }
    int32_t Read(void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, vcl::TSeekOrigin) override { return Size; }
    void SetSize(int64_t) override {}

    std::map<int64_t, char> Odd;
    int64_t Size = 0;
};

}  // namespace

// Zeros with a few marks across the 4 GiB boundary, Base64 both ways through streams. Encoding: the
// text around the marks is what the buffer path gives for the groups that hold them, the rest is
// "A", and the padded end. Decoding: zero bytes are blanks, so only the marked text decodes.
TEST_F(LargeFile, Base64Above4GiBThroughStreams) {
    constexpr int64_t kMark = (int64_t{1} << 32) - 2;  // two bytes, across two groups and 4 GiB
    MakeSparse(kAbove4GiB);
    auto* coder = new TKX_Base64Coding(&Owner);
    {
        std::fstream f(In, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(kMark);
        f << "\xff\xff";
    }
    {
        vcl::TFileStream in(In, vcl::fmOpenRead);
        TOddCharacters text;
        coder->EncodeStream(&in, &text);
        EXPECT_EQ(text.Size, 4 * ((kAbove4GiB + 2) / 3));
        const int64_t groupStart = kMark / 3 * 3;
        std::string window = ReadAt(In, groupStart, 6);
        const String expectedWindow = coder->EncodeString(window);
        std::map<int64_t, char> expected;
        for (size_t i = 0; i < expectedWindow.size(); ++i)
            if (expectedWindow[i] != 'A') expected[groupStart / 3 * 4 + static_cast<int64_t>(i)] = expectedWindow[i];
        const String end = coder->EncodeString(std::string(static_cast<size_t>(kAbove4GiB % 3), '\0'));
        for (size_t i = 0; i < end.size(); ++i)
            if (end[i] != 'A') expected[text.Size - 4 + static_cast<int64_t>(i)] = end[i];
        EXPECT_EQ(text.Odd, expected);
    }
    {
        std::fstream f(In, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(kMark);
        f << "QUJD";
        f.seekp(kAbove4GiB - 4);
        f << "RA==";
    }
    vcl::TFileStream in(In, vcl::fmOpenRead);
    TMemoryStream bytes;
    coder->DecodeStream(&in, &bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetMemory()), static_cast<size_t>(bytes.GetSize())),
              "ABCD");
    EXPECT_LT(PeakResidentKiB(), kMemoryBoundKiB);
}
