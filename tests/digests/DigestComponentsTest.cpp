/*
 * Exercises the digest and Base64 components through their public interface: the all-zero value
 * before any computation, how the object identifier and the MD version follow each other,
 * computing over strings, hex strings, line lists, streams and files, and the order of the before
 * and after events. It also checks that failed calls keep the last value, that CreateDigest maps
 * identifiers to ownerless components, and that form text round trips keep the identifier. The
 * tests share only the expected hex constants and the Temp helper. Components given an owner are
 * created with new and never deleted by the test, while ownerless ones live on the stack or in a
 * unique_ptr.
 */
#include "TestErrors.h"
#include "TestFiles.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Base64.h"
#include "CodingComponents.h"
#include "DigestComponents.h"
#include "FormFiles.h"
#include "KXCryptoComp.h"

using namespace kx;

namespace {

// Expected results are uppercase hex, the same form that CalcDigestOfString and GetDigestHex
// return, so the tests compare them directly as strings.
const String MD5abc = "900150983CD24FB0D6963F7D28E17F72";
const String MD2empty = "8350E5A3E24C153DF2275C9F80692773";
const String MD4abc = "A448017AAF21D8525FC10AE87AA6729D";
const String SHA1abc = "A9993E364706816ABA3E25717850C26C9CD0D89D";
const String RMD160abc = "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC";

// The "digest_" prefix keeps the files these tests write apart from others under kxtest::TempPath.
std::string Temp(const std::string& name) {
    return kxtest::TempPath("digest_" + name);
}

}  // namespace

TEST(DigestComponents, EachComputesItsPublishedValue) {
    vcl::TComponent owner(nullptr);
    auto* mdx = new TKX_DigestMDX(&owner);
    auto* sha = new TKX_DigestSHA1(&owner);
    auto* rmd = new TKX_DigestRIPEMD160(&owner);
    // Before any computation, the value is a row of zeros two characters per byte: 16 bytes give
    // 32 characters.
    EXPECT_EQ(mdx->GetDigestHex(), String(32, '0'));
    EXPECT_EQ(sha->GetDigestHex(), String(40, '0'));
    EXPECT_EQ(mdx->GetVersion(), dgMD5);
    EXPECT_EQ(mdx->GetObjectID(), "1.2.840.113549.2.5");
    EXPECT_EQ(sha->GetObjectID(), "1.2.840.113549.2.7");
    // The RIPEMD-160 component reports an empty identifier, unlike MDX and SHA-1.
    EXPECT_EQ(rmd->GetObjectID(), "");
    EXPECT_EQ(mdx->GetDigestByteLen(), 16);
    EXPECT_EQ(rmd->GetDigestByteLen(), 20);

    EXPECT_EQ(mdx->CalcDigestOfString("abc"), MD5abc);
    EXPECT_EQ(sha->CalcDigestOfString("abc"), SHA1abc);
    EXPECT_EQ(rmd->CalcDigestOfString("abc"), RMD160abc);
    // "616263" is the hex of the bytes of "abc", so it must give the same digest as the string.
    EXPECT_EQ(sha->CalcDigestOfHexStr("616263"), SHA1abc);

    // Setting the identifier switches the version as well, so that here the component computes
    // MD2.
    mdx->SetObjectID("1.2.840.113549.2.2");
    EXPECT_EQ(mdx->GetVersion(), dgMD2);
    EXPECT_EQ(mdx->CalcDigestOfString(""), MD2empty);
    mdx->SetObjectID("1.2.3");  // any other identifier computes MD5
    EXPECT_EQ(mdx->GetVersion(), dgMD5);
    EXPECT_EQ(mdx->CalcDigestOfString("abc"), MD5abc);

    vcl::TStringList lines;
    lines.Add("abc");
    // Each line is hashed followed by CR LF, so a one-line list equals the string "abc\r\n".
    EXPECT_EQ(sha->CalcDigestOfLines(&lines), sha->CalcDigestOfString("abc\r\n"));
}

// SetVersion fires OnChangeOID only when the version actually differs, and it rewrites the
// identifier to match the new version.
TEST(DigestComponents, VersionAndIdentifierFollowEachOther) {
    TKX_DigestMDX mdx(nullptr);
    int changes = 0;
    mdx.SetOnChangeOID([&](vcl::TObject*) { ++changes; });
    mdx.SetVersion(dgMD5);  // already MD5: nothing changes
    EXPECT_EQ(changes, 0);
    mdx.SetVersion(dgMD4);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(mdx.GetObjectID(), "1.2.840.113549.2.4");
    EXPECT_EQ(mdx.CalcDigestOfString("abc"), MD4abc);
}

// Failed calls throw before either event fires, which leaves the log at two entries and keeps the
// digest of the last successful call.
TEST(DigestComponents, EventsAndErrorsKeepTheLastValue) {
    TKX_DigestSHA1 sha(nullptr);
    std::vector<String> log;
    sha.SetOnBeforeCalcDigest([&](vcl::TObject*) { log.push_back("before"); });
    sha.SetOnAfterCalcDigest([&](vcl::TObject*) { log.push_back("after"); });
    sha.CalcDigestOfString("abc");
    EXPECT_EQ(log, (std::vector<String>{"before", "after"}));
    // 'G' is not a hex digit, so the hex string is rejected with EConvertError.
    EXPECT_THROW(sha.CalcDigestOfHexStr("6G"), vcl::EConvertError);
    EXPECT_THROW(sha.CalcDigestOfFile(Temp("missing")), vcl::EFOpenError);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(sha.GetDigestHex(), SHA1abc);

    vcl::TMemoryStream stream;
    stream.WriteBuffer("abc", 3);
    stream.SetPosition(1);
    sha.CalcDigestOfStream(&stream);  // the whole stream, from its start
    EXPECT_EQ(sha.GetDigestHex(), SHA1abc);
    // Reading the whole stream leaves its position at the end: 3 for three bytes.
    EXPECT_EQ(stream.GetPosition(), 3);

    const std::string path = Temp("abc.txt");
    // SaveToFile writes all three bytes, whatever the current position, so the file holds "abc".
    stream.SaveToFile(path);
    TKX_DigestRIPEMD160 rmd(nullptr);
    rmd.CalcDigestOfFile(path);
    EXPECT_EQ(rmd.GetDigestHex(), RMD160abc);
    std::filesystem::remove(path);
}

// CreateDigest returns a new ownerless component for each identifier it knows, and null for any
// other, including the empty one.
TEST(DigestComponents, CreateDigestByIdentifier) {
    struct Case {
        const char* oid;
        const char* digestOfAbc;  // null: no component
    } cases[] = {{"1.2.840.113549.2.2", "DA853B0D3F88D99B30283A69E6DED6BB"},
                 {"1.2.840.113549.2.4", "A448017AAF21D8525FC10AE87AA6729D"},
                 {"1.2.840.113549.2.5", "900150983CD24FB0D6963F7D28E17F72"},
                 {"1.2.840.113549.2.7", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
                 {"2.16.840.1.101.3.4.2.4", "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
                 {"2.16.840.1.101.3.4.2.1", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
                 {"2.16.840.1.101.3.4.2.2", "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED"
                                            "8086072BA1E7CC2358BAECA134C825A7"},
                 {"2.16.840.1.101.3.4.2.3", "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                                            "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
                 {"2.16.840.1.101.3.4.2.5", nullptr},  // SHA-512/224, which the kit lacks
                 {"1.3.14.3.2.26", nullptr},
                 {"", nullptr}};
    for (const auto& c : cases) {
        // The unique_ptr frees the component because nothing else owns it.
        std::unique_ptr<TKX_Digest> digest(CreateDigest(c.oid));
        if (c.digestOfAbc == nullptr) {
            EXPECT_EQ(digest, nullptr) << c.oid;
            continue;
        }
        ASSERT_NE(digest, nullptr) << c.oid;
        EXPECT_EQ(digest->GetOwner(), nullptr);
        // The component reports exactly the identifier it was created from.
        EXPECT_EQ(digest->GetObjectID(), c.oid);
        EXPECT_EQ(digest->CalcDigestOfString("abc"), c.digestOfAbc) << c.oid;
    }
}

TEST(Base64Coding, StringsStreamsAndFiles) {
    TKX_Base64Coding coding(nullptr);
    // The request to code in place is not kept, and the getter reports false; the check on data
    // below shows that Encode leaves its input untouched.
    coding.SetCodeInPlace(true);
    EXPECT_FALSE(coding.GetCodeInPlace());

    int events = 0;
    coding.SetOnBeforeEncode([&](vcl::TObject*) { ++events; });
    coding.SetOnAfterEncode([&](vcl::TObject*) { ++events; });
    // Empty input returns at once, and neither event fires, so the count stays 0.
    EXPECT_EQ(coding.EncodeString(""), "");
    EXPECT_EQ(events, 0);
    EXPECT_EQ(coding.EncodeString("foobar"), "Zm9vYmFy");
    // One non-empty call fires one before and one after event: 2.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(coding.DecodeString("QUJD"), "ABC");
    // Spaces and CR LF between characters are skipped while decoding.
    EXPECT_EQ(coding.DecodeString(" Zm9v\r\nYmFy "), "foobar");
    EXPECT_EQ(coding.GetEncodedData()->GetSize(), 0);  // strings leave the streams alone

    char data[] = "foob";
    coding.Encode(data, 4);
    // Encode fills EncodedData. Four bytes make one full group of three (4 characters) plus one
    // left-over byte (2 characters and "=="), which gives 8 characters.
    EXPECT_EQ(String(reinterpret_cast<char*>(coding.GetEncodedData()->GetMemory()), 8), "Zm9vYg==");
    EXPECT_STREQ(data, "foob");

    const std::string path = Temp("b64.txt");
    {
        vcl::TFileStream f(path, vcl::fmCreate);
        f.WriteBuffer("Zm9v*mFy", 8);
    }
    // The '*' byte raises ErrorBase64 with its code in hex. ASSERT stops the test here, so the
    // file is not rewritten after an unexpected result.
    ASSERT_EQ(kxtest::ErrorText<ErrorBase64>([&] { coding.DecodeFile(path); }), "Invalid base64 character code: 0x2a");
    {
        vcl::TFileStream f(path, vcl::fmCreate);
        f.WriteBuffer("Zm9vYmFy\r\n", 10);
    }
    // The trailing CR LF is ignored, and the decoded stream holds exactly the 6 bytes.
    coding.DecodeFile(path);
    EXPECT_EQ(String(reinterpret_cast<char*>(coding.GetDecodedData()->GetMemory()), 6), "foobar");
    EXPECT_EQ(coding.GetDecodedData()->GetSize(), 6);
    std::filesystem::remove(path);
    // The file was just removed, so opening it for encoding raises EFOpenError.
    EXPECT_THROW(coding.EncodeFile(path), vcl::EFOpenError);
}

TEST(DigestComponents, FormFileKeepsTheIdentifier) {
    // Registration lets ReadComponentText create the classes by the names stored in the text.
    RegisterComponentClasses();
    vcl::TComponent owner(nullptr);
    owner.SetName("Data1");
    auto* mdx = new TKX_DigestMDX(&owner);
    mdx->SetName("Digest1");
    mdx->SetVersion(dgMD2);
    auto* coding = new TKX_Base64Coding(&owner);
    coding->SetName("Base64");
    const String text = vcl::WriteComponentText(&owner);
    // Version is not written to the text; only the identifier is stored, and reading it back
    // restores MD2.
    EXPECT_EQ(text.find("Version"), String::npos);
    vcl::TComponent copy(nullptr);
    vcl::ReadComponentText(text, &copy, nullptr);
    auto* read = dynamic_cast<TKX_DigestMDX*>(copy.FindComponent("Digest1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetVersion(), dgMD2);
    EXPECT_NE(dynamic_cast<TKX_Base64Coding*>(copy.FindComponent("Base64")), nullptr);
}

// The four SHA-2 components, made by class name as a form reader makes them: each starts with its
// standard identifier and an all-zero value of its length, computes FIPS 180-4's "abc" answer with
// the events around it, and keeps an edited identifier through a form file without changing what
// it computes.
TEST(DigestComponents, SHA2ComponentsByClassName) {
    RegisterComponentClasses();
    const struct {
        const char* className;
        const char* oid;
        const char* product;
        const char* digestOfAbc;
    } cases[] = {
        {"TKX_DigestSHA224", "2.16.840.1.101.3.4.2.4", "Digest SHA-224",
         "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
        {"TKX_DigestSHA256", "2.16.840.1.101.3.4.2.1", "Digest SHA-256",
         "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"TKX_DigestSHA384", "2.16.840.1.101.3.4.2.2", "Digest SHA-384",
         "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"},
        {"TKX_DigestSHA512", "2.16.840.1.101.3.4.2.3", "Digest SHA-512",
         "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
         "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        vcl::TComponent owner(nullptr);
        owner.SetName("Data1");
        // The class is looked up by name and created with an owner, as a form reader does it; the
        // dynamic_cast checks that the result is a TKX_Digest.
        auto* digest = dynamic_cast<TKX_Digest*>(vcl::FindClass(c.className).Create(&owner));
        ASSERT_NE(digest, nullptr);
        digest->SetName("Digest1");
        const String expected = c.digestOfAbc;
        EXPECT_EQ(digest->GetObjectID(), c.oid);
        EXPECT_EQ(digest->GetAbout()->GetProductName(), c.product);
        // The byte length is half the hex length: 56 characters for SHA-224 give 28.
        EXPECT_EQ(digest->GetDigestByteLen(), static_cast<int32_t>(expected.size() / 2));
        EXPECT_EQ(digest->GetDigestHex(), String(expected.size(), '0'));

        std::vector<String> log;
        // The handlers record the current value. The before event still sees the zeros and the
        // after event sees the result, so the value is replaced only once the computation is done.
        digest->SetOnBeforeCalcDigest([&](vcl::TObject*) { log.push_back("before " + digest->GetDigestHex()); });
        digest->SetOnAfterCalcDigest([&](vcl::TObject*) { log.push_back("after " + digest->GetDigestHex()); });
        EXPECT_EQ(digest->CalcDigestOfString("abc"), expected);
        EXPECT_EQ(log, (std::vector<String>{"before " + String(expected.size(), '0'), "after " + expected}));

        // Unlike MDX, a SHA-2 component keeps its algorithm when the identifier is edited, and it
        // keeps the edited identifier through the form text.
        digest->SetObjectID("1.2.3.4");
        EXPECT_EQ(digest->CalcDigestOfHexStr("616263"), expected);
        vcl::TComponent copy(nullptr);
        vcl::ReadComponentText(vcl::WriteComponentText(&owner), &copy, nullptr);
        auto* read = dynamic_cast<TKX_Digest*>(copy.FindComponent("Digest1"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->ClassName(), c.className);
        EXPECT_EQ(read->GetObjectID(), "1.2.3.4");
        EXPECT_EQ(read->CalcDigestOfString("abc"), expected);
    }
}
