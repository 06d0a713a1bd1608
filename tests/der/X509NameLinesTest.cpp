// The identifiers of name and extension lines: lines the certificate could only write with an
// identifier no program reads are refused before anything changes or is written, lines kept from
// reading pass whatever they hold, and the join mark makes multi-valued names that OpenSSL reads.
#include "TestErrors.h"
#include <gtest/gtest.h>

#include "KXCryptoComp.h"
#include "X509TestSupport.h"

namespace {

using kx::String;
using kx::TKX_X509Certificate;
using namespace x509test;

struct BadLine {
    const char* list;
    const char* line;
};
const BadLine BadLines[] = {
    {"Subject", "CN=foo"},         // a short name is not an identifier here
    {"Subject", "1.2=x"},          // two arcs: the conversion gives nothing
    {"Subject", "=foo"},
    {"Subject", "1.2.=x"},         // would read back as another line
    {"Subject", "3.5.6=x"},
    {"Issuer", "2.5.4.03=x"},
    {"Issuer", "1.2.2147483648=x"},
    {"Subject", "+CN=x"},          // the join mark does not make a name an identifier
    {"Extensions", "1.2=30030101FF00"},
    {"Extensions", "+2.5.29.19=30030101FF00"},  // no join mark in extensions
    {"Extensions", "2.5.29.19"},                // no "=": the identifier is empty
};

vcl::TStrings* List(TKX_X509Certificate& cert, const String& name) {
    return name == "Issuer" ? cert.GetIssuer() : name == "Subject" ? cert.GetSubject() : cert.GetExtensions();
}

std::string Message(const BadLine& bad) {
    return vcl::Format(kx::sX509InvalidLineOID, {bad.list, bad.line});
}

}  // namespace

TEST(X509NameLines, WritingRefusesALineWhoseIdentifierNoProgramReads) {
    for (const BadLine& bad : BadLines) {
        SCOPED_TRACE(bad.line);
        TKX_X509Certificate cert(nullptr);
        FillSampleCertificate(cert);
        List(cert, bad.list)->Add(bad.line);
        EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.GetDERCode(); }), Message(bad));
        EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.VerifySignature(); }), Message(bad));
    }
}

TEST(X509NameLines, RefusedLineLeavesTheFileAndTheCertificateAsTheyWere) {
    const std::string der = TempFile("refused.der"), pem = TempFile("refused.pem");
    auto key = NewRSAKey(1024);
    TOpenSSLSigner signer(nullptr, key.get());
    for (const BadLine& bad : BadLines) {
        SCOPED_TRACE(bad.line);
        kxtest::WriteFile(der, "kept");
        kxtest::WriteFile(pem, "kept");
        TKX_X509Certificate cert(nullptr);
        FillSampleCertificate(cert);
        List(cert, bad.list)->Add(bad.line);
        EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.SaveToDERFile(der); }), Message(bad));
        EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.SaveToPEMFile(pem); }), Message(bad));
        EXPECT_EQ(kxtest::ReadFile(der), "kept");
        EXPECT_EQ(kxtest::ReadFile(pem), "kept");
        // Signing refuses before the helper's key and algorithms replace the certificate's.
        cert.SetSigningHelper(&signer);
        EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.UpdateSignature(); }), Message(bad));
        EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDMD5WithRSA);
        EXPECT_EQ(cert.GetPublicKeyBitValue(), "3006020103020103");
        EXPECT_EQ(cert.GetSignatureValue(), "ABCD");
    }
    std::remove(der.c_str());
    std::remove(pem.c_str());
}

// An attribute type of one sub-identifier (55) reads as "2.5", which the conversion cannot write:
// the certificate still loads and writes it from its octets, unedited or with its value edited.
TEST(X509NameLines, LinesKeptFromReadingPassWhateverIdentifierTheyHold) {
    const String oddName = "300A3108300606015513015" "8";  // one attribute: type 55, PrintableString "X"
    TKX_X509Certificate cert(nullptr);
    const String code = SampleWithTbsElement(SubjectIndex, oddName);
    cert.SetDERCode(code);
    ASSERT_EQ(Lines(cert.GetSubject()), (std::vector<String>{"2.5=X"}));
    EXPECT_EQ(cert.GetDERCode(), code);
    cert.GetSubject()->Put(0, "2.5=Y");
    EXPECT_EQ(TbsElement(cert, SubjectIndex), "300A3108300606015513015" "9");
    // A new line of that text has no octets to keep.
    cert.GetSubject()->Add("2.5=Z");
    EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.GetDERCode(); }),
              vcl::Format(kx::sX509InvalidLineOID, {"Subject", "2.5=Z"}));
}

// Joined lines form one SET in the order of their encodings, whatever order they were typed in;
// OpenSSL reads them as one relative distinguished name, and the certificate read back reports the
// grouping it keeps.
TEST(X509NameLines, JoinMarkMakesOneMultiValuedNameInDEROrder) {
    TKX_X509Certificate cert(nullptr);
    FillSampleCertificate(cert);
    cert.GetSubject()->Clear();
    for (const char* line : {"2.5.4.6=NL", "0.9.2342.19200300.100.1.1=7", "+2.5.4.3=a", "+2.5.4.10=Org/Unit"})
        cert.GetSubject()->Add(line);
    EXPECT_EQ(TbsElement(cert, SubjectIndex),
              "303B"
              "310B3009060355040613024E4C"
              "312C"
              "300806035504031301" "61"
              "300F060355040A13084F72672F556E6974"
              "300F060A0992268993F22C640101130137");
    EXPECT_TRUE(cert.NameLineJoinsPrevious(cert.GetSubject(), 2));
    EXPECT_FALSE(cert.NameLineJoinsPrevious(cert.GetSubject(), 1));

    X509Ptr x = ReadX509(FromHex(cert.GetDERCode()));
    ASSERT_TRUE(x);
    const X509_NAME* subject = X509_get_subject_name(x.get());
    ASSERT_EQ(X509_NAME_entry_count(subject), 4);
    std::vector<int> sets;
    for (int i = 0; i < 4; ++i) sets.push_back(X509_NAME_ENTRY_set(X509_NAME_get_entry(subject, i)));
    EXPECT_EQ(sets, (std::vector<int>{0, 1, 1, 1}));

    TKX_X509Certificate read(nullptr);
    read.SetDERCode(cert.GetDERCode());
    EXPECT_EQ(Lines(read.GetSubject()), (std::vector<String>{"2.5.4.6=NL", "2.5.4.3=a", "2.5.4.10=Org/Unit",
                                                             "0.9.2342.19200300.100.1.1=7"}));
    std::vector<bool> joins;
    for (int32_t i = 0; i < 4; ++i) joins.push_back(read.NameLineJoinsPrevious(read.GetSubject(), i));
    EXPECT_EQ(joins, (std::vector<bool>{false, false, true, true}));
    // An edited value keeps its place in the set read; a line of another type starts a set of its
    // own, and the line after it with it.
    read.GetSubject()->Put(2, "2.5.4.10=Other");
    EXPECT_TRUE(read.NameLineJoinsPrevious(read.GetSubject(), 2));
    read.GetSubject()->Put(1, "2.5.4.11=x");
    EXPECT_FALSE(read.NameLineJoinsPrevious(read.GetSubject(), 1));
    EXPECT_FALSE(read.NameLineJoinsPrevious(read.GetSubject(), 2));
    EXPECT_TRUE(read.NameLineJoinsPrevious(read.GetSubject(), 3));
}

// New values take a string type that holds them as other programs read that type: text that is
// not UTF-8 of Unicode characters cannot go into a UTF8String, which OpenSSL would refuse.
TEST(X509NameLines, NewValuesTakeAStringTypeOpenSSLReads) {
    const std::pair<String, int> cases[] = {
        {"AB c", V_ASN1_PRINTABLESTRING},
        {"a@b", V_ASN1_UTF8STRING},                   // '@' is not printable
        {"\xC3\xA9t\xC3\xA9", V_ASN1_UTF8STRING},
        {"caf\xE9", V_ASN1_T61STRING},                // 8-bit text of an older code page
        {"\xED\xA0\x80", V_ASN1_T61STRING},           // a surrogate code point
        {"\xC0\xAF", V_ASN1_T61STRING},               // an overlong form
    };
    for (const auto& [value, type] : cases) {
        SCOPED_TRACE(value);
        TKX_X509Certificate cert(nullptr);
        FillSampleCertificate(cert);
        cert.GetSubject()->Clear();
        cert.GetSubject()->Add("2.5.4.3=" + value);
        X509Ptr x = ReadX509(FromHex(cert.GetDERCode()));
        ASSERT_TRUE(x);
        const ASN1_STRING* read = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(X509_get_subject_name(x.get()), 0));
        EXPECT_EQ(ASN1_STRING_type(read), type);
        EXPECT_EQ(Content(read), value);
        TKX_X509Certificate again(nullptr);
        again.SetDERCode(cert.GetDERCode());
        EXPECT_EQ(Lines(again.GetSubject()), (std::vector<String>{"2.5.4.3=" + value}));
    }
}
