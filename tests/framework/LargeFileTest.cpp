// A file beyond 4 GiB (sparse, so it costs no disk): the piecewise paths give the right bytes where
// 32-bit sizes and offsets would wrap, in memory bounded by a few pieces. The file is read as few
// times as the components allow, and no large output is written: the outputs go to streams that
// keep only the bytes checked. Optimised build only: under the sanitizers the same paths run on
// small files with small pieces (StreamingTest, CodingStreamingTest).
#define OPENSSL_SUPPRESS_DEPRECATED
#include "TestFiles.h"
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DigestContext.h"
#include "KXCryptoComp.h"
#include "KXUtils.h"

using namespace kx;

namespace {

constexpr int64_t kSize = (int64_t{1} << 32) + 16 + 3;  // ends in a partial block and a partial Base64 group
// Base64 text in the zeros (which decoding skips as blanks): one mark across 4 GiB and across two
// Base64 groups, one at the end. Encoding and the cipher check the bytes around them too.
constexpr int64_t kMark = (int64_t{1} << 32) - 2;
constexpr int64_t kEndMark = kSize - 4;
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

// The file read in place by a cipher: reads come from the file, and of what is written back over
// them nothing is kept but the bytes that fall into the given ranges of offsets, so that no large
// output is written anywhere.
class TWindowsInPlace : public vcl::TFileStream {
public:
    TWindowsInPlace(const std::string& Name, const std::vector<std::pair<int64_t, int64_t>>& Ranges)
        : vcl::TFileStream(Name, vcl::fmOpenRead) {
        for (const auto& [from, to] : Ranges) Windows[from] = std::string(static_cast<size_t>(to - from), '\0');
    }
    int32_t Write(const void* Buffer, int32_t Count) override {
        const auto* p = static_cast<const char*>(Buffer);
        const int64_t at = GetPosition();
        for (auto& [from, window] : Windows) {
            const int64_t to = from + static_cast<int64_t>(window.size());
            const int64_t first = std::max(from, at), last = std::min(to, at + Count);
            if (first < last) std::copy(p + (first - at), p + (last - at), window.begin() + (first - from));
        }
        Seek(Count, vcl::soCurrent);
        Written += Count;
        return Count;
    }

    std::map<int64_t, std::string> Windows;
    int64_t Written = 0;
};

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

using MdCtx = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;

MdCtx NewDigest(const EVP_MD* Type) {
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), Type, nullptr);
    return ctx;
}

std::string FinalDigest(EVP_MD_CTX* Ctx) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(Ctx, digest, &size);
    return std::string(reinterpret_cast<const char*>(digest), size);
}

// A file read through a component that, as the component reads, also hands every byte to OpenSSL's
// SHA-1 and MD5 and to the kit's own SHA-1 context: one read of the file serves the component and
// three digests.
class TDigestingReader : public vcl::TFileStream {
public:
    explicit TDigestingReader(const std::string& Name) : vcl::TFileStream(Name, vcl::fmOpenRead) {}
    int32_t Read(void* Buffer, int32_t Count) override {
        const int32_t read = vcl::TFileStream::Read(Buffer, Count);
        // Digests see the file once, in order: a component that reads it again starts from 0.
        if (GetPosition() - read == Fed) {
            EVP_DigestUpdate(Sha1.get(), Buffer, static_cast<size_t>(read));
            EVP_DigestUpdate(Md5.get(), Buffer, static_cast<size_t>(read));
            KitSha1->Update(Buffer, static_cast<size_t>(read));
            Fed += read;
        }
        return read;
    }

    MdCtx Sha1 = NewDigest(EVP_sha1()), Md5 = NewDigest(EVP_md5());
    std::unique_ptr<TDigestContext> KitSha1 = NewDigestContextSHA1();
    int64_t Fed = 0;
};

class LargeFile : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "large files run in the optimised build only";
#endif
        Owner.SetName("Data1");
        { std::ofstream(In, std::ios::binary | std::ios::trunc); }
        std::filesystem::resize_file(In, static_cast<uintmax_t>(kSize));
        std::fstream f(In, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(kMark);
        f << "QUJD";
        f.seekp(kEndMark);
        f << "RA==";
    }
    ~LargeFile() override { std::filesystem::remove(In); }

    vcl::TComponent Owner{nullptr};
    std::string In = kxtest::TempPath("large_in");
};

}  // namespace

// RC5, the kit's fastest block cipher, in CBC: the chaining block is carried from piece to piece,
// so a wrong carry or a wrapped offset shows in any later window. Each window's cipher text is what
// the buffer path gives for the same plain bytes started from the cipher block before it: at the
// start, across 2 GiB and 4 GiB (and the mark there), and at the end, whose partial block CBC leaves
// as it was.
TEST_F(LargeFile, ChainedModeAcrossBoth32BitBoundaries) {
    auto* rc5 = new TKX_RC5Cryptography(&Owner);
    rc5->SetName("RC51");
    rc5->GenerateKeys(16);
    rc5->SetCipherMode(cmCBC);
    const int64_t lastWhole = (kSize / 8 - 1) * 8;
    const std::vector<int64_t> starts = {0, (int64_t{1} << 31) - 16, (int64_t{1} << 32) - 16, lastWhole - 16};
    std::vector<std::pair<int64_t, int64_t>> ranges;
    for (int64_t at : starts) ranges.emplace_back(std::max<int64_t>(at - 8, 0), std::min(at + 40, kSize));
    TWindowsInPlace out(In, ranges);
    uint64_t lastOffset = 0;
    rc5->SetOnAfterEncryptBlock([&](vcl::TObject*, void*, uint64_t offset, uint32_t) { lastOffset = offset; });
    rc5->SetCipherInPlace(true);
    rc5->EncryptStream(&out);
    rc5->SetCipherInPlace(false);
    rc5->SetOnAfterEncryptBlock(nullptr);
    ASSERT_EQ(out.Written, kSize);
    // The last block event carries the true offset, past any 32-bit wrap.
    EXPECT_EQ(lastOffset, static_cast<uint64_t>(lastWhole));

    const String iv = rc5->GetInitVectorHexStr();
    for (const auto& [from, window] : out.Windows) {
        const int64_t at = from == 0 ? 0 : from + 8;
        const std::string cipherText = window.substr(static_cast<size_t>(at - from));
        rc5->SetInitVectorHexStr(at == 0 ? iv : StrToHexStr(window.substr(0, 8)));
        EXPECT_EQ(StrToHexStr(cipherText), rc5->EncryptString(ReadAt(In, at, cipherText.size()))) << "at " << at;
    }
    EXPECT_LT(PeakResidentKiB(), kMemoryBoundKiB);
}

// One read encodes the file with Base64 and digests it three ways (OpenSSL's SHA-1 and MD5, the
// kit's SHA-1 context); a second signs it with MD5 (the digest whose identifier the kit and OpenSSL
// name alike) through the digest component, which must agree with OpenSSL, as must the signature;
// a third decodes it. Encoding: the text around the marks is what the buffer path gives for the
// groups that hold them, the rest is "A". Decoding: zero bytes are blanks, so only the marks decode.
TEST_F(LargeFile, DigestSignatureAndBase64Above4GiB) {
    auto* coder = new TKX_Base64Coding(&Owner);
    TDigestingReader reader(In);
    TOddCharacters text;
    coder->EncodeStream(&reader, &text);
    ASSERT_EQ(reader.Fed, kSize);
    EXPECT_EQ(text.Size, 4 * ((kSize + 2) / 3));
    std::map<int64_t, char> expected;
    for (int64_t mark : {kMark, kEndMark}) {
        const int64_t groupStart = mark / 3 * 3;
        const auto groupBytes = static_cast<size_t>((mark + 4 - groupStart + 2) / 3 * 3);  // to the end at most
        const String group = coder->EncodeString(ReadAt(In, groupStart, groupBytes));
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i] != 'A') expected[groupStart / 3 * 4 + static_cast<int64_t>(i)] = group[i];
    }
    EXPECT_EQ(text.Odd, expected);

    const std::string sha1 = FinalDigest(reader.Sha1.get()), md5 = FinalDigest(reader.Md5.get());
    uint8_t kitSha1[20];
    reader.KitSha1->Final(kitSha1);
    EXPECT_EQ(BytesToHexStr(kitSha1, 20), StrToHexStr(sha1));

    std::unique_ptr<RSA, void (*)(RSA*)> rsa(RSA_new(), RSA_free);
    std::unique_ptr<BIGNUM, void (*)(BIGNUM*)> e(BN_new(), BN_free);
    BN_set_word(e.get(), 65537);
    ASSERT_EQ(RSA_generate_key_ex(rsa.get(), 1024, e.get(), nullptr), 1);
    auto hex = [](const BIGNUM* n) {
        char* digits = BN_bn2hex(n);
        String s(digits);
        OPENSSL_free(digits);
        return s;
    };
    auto* signer = new TKX_RSACryptography(&Owner);
    signer->AssignPublicKey(hex(RSA_get0_n(rsa.get())), hex(RSA_get0_e(rsa.get())));
    signer->AssignPrivateKey(hex(RSA_get0_n(rsa.get())), hex(RSA_get0_d(rsa.get())));
    auto* mdx = new TKX_DigestMDX(&Owner);
    signer->SetSigningDigest(mdx);
    signer->SignFile(In);
    EXPECT_EQ(mdx->GetDigestHex(), StrToHexStr(md5));
    const std::string signature = HexStrToStr(signer->GetSignatureValueHexStr());
    EXPECT_EQ(RSA_verify(NID_md5, reinterpret_cast<const unsigned char*>(md5.data()), 16,
                         reinterpret_cast<const unsigned char*>(signature.data()),
                         static_cast<unsigned int>(signature.size()), rsa.get()),
              1);

    vcl::TFileStream in(In, vcl::fmOpenRead);
    TMemoryStream bytes;
    coder->DecodeStream(&in, &bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetMemory()), static_cast<size_t>(bytes.GetSize())),
              "ABCD");
    EXPECT_LT(PeakResidentKiB(), kMemoryBoundKiB);
}
