// The certificate component on its own: defaults, the reference encoding, reading every field,
// names and extensions, refused and malformed input, assignment, the helper link, files and form files.
#include "TestErrors.h"
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "FormFiles.h"
#include "KXCryptoComp.h"
#include "X509TestSupport.h"

namespace {

using kx::String;
using kx::TDerNode;
using kx::TKX_X509Certificate;
using namespace x509test;

// These are all the sample's properties as FillSampleCertificate sets them. They are checked after
// reading, copying, loading files and refused input.
void ExpectSampleProperties(const TKX_X509Certificate& cert) {
    EXPECT_EQ(cert.GetVersion(), 3);
    EXPECT_EQ(cert.GetSerialNumber(), "01");
    EXPECT_EQ(cert.GetSignature(), OIDMD5WithRSA);
    EXPECT_EQ(Lines(cert.GetIssuer()), (std::vector<String>{"2.5.4.6=NL"}));
    EXPECT_EQ(cert.GetNotValidBefore(), "020101000000Z");
    EXPECT_EQ(cert.GetNotValidAfter(), "030101000000Z");
    EXPECT_EQ(Lines(cert.GetSubject()), (std::vector<String>{"2.5.4.3=AB", "1.2.840.113549.1.9.1=ab"}));
    EXPECT_EQ(cert.GetPublicKeyAlgorithm(), OIDRSAEncryption);
    EXPECT_EQ(cert.GetPublicKeyBitValue(), "3006020103020103");
    EXPECT_EQ(Lines(cert.GetExtensions()), (std::vector<String>{"2.5.29.19=30030101FFFF"}));
    EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDMD5WithRSA);
    EXPECT_EQ(cert.GetSignatureValue(), "ABCD");
}

TEST(X509Certificate, NewCertificateHasTheDocumentedDefaults) {
    TKX_X509Certificate cert(nullptr);
    EXPECT_EQ(cert.GetVersion(), 3);
    EXPECT_EQ(cert.GetPEMTitle(), "CERTIFICATE");
    EXPECT_EQ(cert.GetPublicKeyAlgorithm(), OIDRSAEncryption);
    EXPECT_EQ(cert.GetSignature(), OIDMD5WithRSA);
    EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDMD5WithRSA);
    EXPECT_EQ(cert.GetSerialNumber(), "");
    // A sum of zero means the issuer, subject and extension lists are all empty.
    EXPECT_EQ(cert.GetIssuer()->GetCount() + cert.GetSubject()->GetCount() + cert.GetExtensions()->GetCount(), 0);
    EXPECT_EQ(cert.GetSigningHelper(), nullptr);
    EXPECT_EQ(cert.GetAbout()->GetProductName(), "X.509 Certificate");
}

TEST(X509Certificate, WritesTheSampleOctetForOctetAndReadsItBack) {
    TKX_X509Certificate cert(nullptr);
    FillSampleCertificate(cert);
    EXPECT_EQ(cert.GetDERCode(), SampleCertificateHex);

    TKX_X509Certificate read(nullptr);
    read.GetIssuer()->Add("2.5.4.7=stale");  // reading replaces the lists, it does not add to them
    read.GetExtensions()->Add("1.2.3=00");
    // Reading replaces the stale issuer and extension entries, so only the sample's lines remain
    // afterwards.
    read.SetDERCode(SampleCertificateHex);
    ExpectSampleProperties(read);
    EXPECT_EQ(read.GetDERCode(), SampleCertificateHex);
}

TEST(X509Certificate, ExtensionsCarryTheirCriticalOctet) {
    struct Case {
        const char* line;
        const char* extension;  // the Extension element written for the line
        const char* readBack;   // the line read from that element
    };
    // The last octet of each line's hex is the critical flag. With 00 no BOOLEAN is written;
    // otherwise a BOOLEAN holds that octet, and the rest goes into the OCTET STRING. The odd "1"
    // becomes critical octet 01 with an empty value and reads back as "01".
    const Case cases[] = {
        {"2.5.29.15=0302018600", "300B0603551D0F040403020186", "2.5.29.15=0302018600"},  // no BOOLEAN
        {"2.5.29.15=03020186FF", "300E0603551D0F0101FF040403020186", "2.5.29.15=03020186FF"},
        {"2.5.29.15=0302018601", "300E0603551D0F010101040403020186", "2.5.29.15=0302018601"},
        {"2.5.29.14=00", "30070603551D0E0400", "2.5.29.14=00"},  // empty extnValue
        {"2.5.29.14=1", "300A0603551D0E0101010400", "2.5.29.14=01"},  // all of it critical octet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TKX_X509Certificate cert(nullptr);
        FillSampleCertificate(cert);
        cert.GetExtensions()->Clear();
        cert.GetExtensions()->Add(c.line);
        TDerNode root;
        root.SetDERCode(cert.GetDERCode());
        // The path runs root, tbsCertificate, the wrapper at ExtensionsIndex, its SEQUENCE of
        // extensions, and the first extension.
        EXPECT_EQ(root.GetChild(0)->GetChild(ExtensionsIndex)->GetChild(0)->GetChild(0)->GetDERCode(), c.extension);

        TKX_X509Certificate read(nullptr);
        read.SetDERCode(cert.GetDERCode());
        EXPECT_EQ(Lines(read.GetExtensions()), (std::vector<String>{c.readBack}));
    }
}

TEST(X509Certificate, ExtensionWithoutHexCriticalOctetRaisesTheConversionError) {
    // One line has non-hex digits and the other has no octet to take as the flag. Add accepts
    // both; the error arises only when GetDERCode builds the tree.
    for (const char* line : {"2.5.29.19=3003ZZ", "2.5.29.19="}) {
        SCOPED_TRACE(line);
        TKX_X509Certificate cert(nullptr);
        cert.GetExtensions()->Add(line);
        EXPECT_THROW(cert.GetDERCode(), vcl::EConvertError);
    }
}

TEST(X509Certificate, VersionElementFollowsTheVersion) {
    struct Case {
        int32_t version;
        const char* firstElement;  // first element of the tbsCertificate
    };
    // Version v is written as INTEGER v-1 inside A0 and read back as v+1, while version 0 writes
    // no element. INT_MIN minus 1 wraps to 7FFFFFFF, and reading adds 1, wrapping back to INT_MIN.
    const Case cases[] = {
        {0, "020101"},  // no version element: the serial number comes first
        {1, "A003020100"},
        {3, "A003020102"},
        {INT_MIN, "A00602047FFFFFFF"},  // a hostile version number wraps, it does not overflow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TKX_X509Certificate cert(nullptr);
        FillSampleCertificate(cert);
        cert.SetVersion(c.version);
        EXPECT_EQ(TbsElement(cert, 0), c.firstElement);
        TKX_X509Certificate read(nullptr);
        read.SetDERCode(cert.GetDERCode());
        EXPECT_EQ(read.GetVersion(), c.version);
        EXPECT_EQ(read.GetSerialNumber(), "01");
        EXPECT_EQ(read.GetDERCode(), cert.GetDERCode());
    }
}

TEST(X509Certificate, NamesReadAsOneLinePerAttribute) {
    struct Case {
        const char* name;
        std::vector<String> lines;
    };
    // Each attribute becomes one line across all RDN sets, with repeats and empty values kept.
    // BMPString and UniversalString are turned into UTF-8: 00E9 becomes C3 A9 and 20AC becomes E2
    // 82 AC. An odd-length BMPString keeps its raw octets.
    const Case cases[] = {
        {"3018310A30080603550403130178310A30080603550403130179", {"2.5.4.3=x", "2.5.4.3=y"}},  // repeated type
        {"30163114300806035504031301613008060355040A130162", {"2.5.4.3=a", "2.5.4.10=b"}},  // two in one RDN
        {"300D310B300906035504030C02C3A9", {"2.5.4.3=\xC3\xA9"}},  // UTF8String octets as they stand
        {"3011310F300D06035504031E0600E9002020AC", {"2.5.4.3=\xC3\xA9 \xE2\x82\xAC"}},  // BMPString as UTF-8
        {"30133111300F06035504031C08000000E90001F600", {"2.5.4.3=\xC3\xA9\xF0\x9F\x98\x80"}},  // UniversalString
        {"300E310C300A06035504031E0300E900", {String("2.5.4.3=\x00\xE9\x00", 11)}},  // odd BMPString: octets
        {"3017310A300806035504031301783109300706035504031300", {"2.5.4.3=x", "2.5.4.3="}},  // empty value kept
        {"3000", {}},
        {"0000", {}},  // the empty name of earlier writers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKX_X509Certificate cert(nullptr);
        // Only the subject is replaced, so the issuer check confirms the neighbouring element is
        // read unchanged.
        cert.SetDERCode(SampleWithTbsElement(SubjectIndex, c.name));
        EXPECT_EQ(Lines(cert.GetSubject()), c.lines);
        EXPECT_EQ(Lines(cert.GetIssuer()), (std::vector<String>{"2.5.4.6=NL"}));
    }
}

TEST(X509Certificate, NameWritesOneAttributePerSetWithEveryValue) {
    TKX_X509Certificate cert(nullptr);
    FillSampleCertificate(cert);
    cert.GetSubject()->Clear();
    cert.GetSubject()->Add("2.5.4.3=a");
    cert.GetSubject()->Add("2.5.4.3=b");
    cert.GetSubject()->Add("1.2.840.113549.1.9.1=m@x");  // IA5String for the e-mail attribute
    // Each line gets its own SET with one attribute. The common name is a PrintableString (13) and
    // the e-mail attribute an IA5String (16).
    EXPECT_EQ(TbsElement(cert, SubjectIndex),
              "302C"
              "310A300806035504031301" "61"
              "310A300806035504031301" "62"
              "3112301006092A864886F70D01090116036D4078");
}

TEST(X509Certificate, EmptyNamesAreWrittenAsEmptySequences) {
    TKX_X509Certificate cert(nullptr);
    FillSampleCertificate(cert);
    cert.GetIssuer()->Clear();
    cert.GetSubject()->Clear();
    // Empty lists are written as 30 00 and read back empty, and the rewrite matches octet for
    // octet.
    EXPECT_EQ(TbsElement(cert, IssuerIndex), "3000");
    EXPECT_EQ(TbsElement(cert, SubjectIndex), "3000");
    TKX_X509Certificate read(nullptr);
    read.SetDERCode(cert.GetDERCode());
    EXPECT_EQ(read.GetIssuer()->GetCount() + read.GetSubject()->GetCount(), 0);
    EXPECT_EQ(read.GetDERCode(), cert.GetDERCode());
}

TEST(X509Certificate, AlgorithmIdentifierWithoutParametersReads) {
    const String noParameters = "300B06092A864886F70D010104";
    TDerNode root;
    root.SetDERCode(SampleWithTbsElement(SignatureIndex, noParameters));
    delete root.DeleteChild(1);
    // Child 1 of the root is the outer signatureAlgorithm, which is replaced too so both
    // identifiers lack parameters and agree.
    root.InsertChild(1)->SetDERCode(noParameters);
    TKX_X509Certificate cert(nullptr);
    cert.SetDERCode(root.GetDERCode());
    EXPECT_EQ(cert.GetSignature(), OIDMD5WithRSA);
    EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDMD5WithRSA);
    EXPECT_EQ(cert.GetDERCode(), root.GetDERCode());  // written back as read
    // Edited identifiers are written anew, with NULL parameters.
    cert.SetSignature(OIDSHA1WithRSA);
    cert.SetSignatureAlgorithm(OIDSHA1WithRSA);
    cert.SetSignature(OIDMD5WithRSA);
    cert.SetSignatureAlgorithm(OIDMD5WithRSA);
    EXPECT_EQ(cert.GetDERCode(), root.GetDERCode());  // the read text again: the read octets again
    cert.SetSignature(OIDSHA1WithRSA);
    cert.SetSignatureAlgorithm(OIDSHA1WithRSA);
    // Once the identifiers differ from what was read, each is written with 05 00, which adds two
    // octets apiece.
    EXPECT_EQ(FromHex(cert.GetDERCode()).size(), FromHex(root.GetDERCode()).size() + 4);  // 05 00 added twice
}

TEST(X509Certificate, OuterAndInnerAlgorithmsThatDifferRaiseAfterLoadingEverything) {
    TDerNode root;
    root.SetDERCode(SampleCertificateHex);
    // Only the outer identifier is changed, so the inner one still reads as MD5 with RSA.
    root.GetChild(1)->GetChild(0)->SetOIDVal(OIDSHA1WithRSA);
    TKX_X509Certificate cert(nullptr);
    ASSERT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.SetDERCode(root.GetDERCode()); }),
              "Disparity in external and internal signing algorithms "
              "('1.2.840.113549.1.1.5' <> '1.2.840.113549.1.1.4')");
    // Every field is already loaded when the error is raised, so the properties reflect the input
    // as read.
    EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDSHA1WithRSA);
    EXPECT_EQ(cert.GetSignature(), OIDMD5WithRSA);
    EXPECT_EQ(cert.GetSignatureValue(), "ABCD");
    EXPECT_EQ(Lines(cert.GetSubject()), (std::vector<String>{"2.5.4.3=AB", "1.2.840.113549.1.9.1=ab"}));
}

TEST(X509Certificate, MissingElementsRaiseTheListIndexError) {
    struct Case {
        const char* what;
        String der;
    };
    TDerNode shortTbs;
    shortTbs.SetDERCode(SampleCertificateHex);
    // The deletion at PublicKeyInfoIndex runs twice, so the tbsCertificate loses that element and
    // the one after it.
    for (int32_t i = 0; i < 2; ++i) delete shortTbs.GetChild(0)->DeleteChild(PublicKeyInfoIndex);
    const Case cases[] = {
        {"one time in the validity", SampleWithTbsElement(ValidityIndex, "300F170D3032303130313030303030305A")},
        {"empty algorithm identifier", SampleWithTbsElement(SignatureIndex, "3000")},
        {"empty extensions wrapper", SampleWithTbsElement(ExtensionsIndex, "A300")},
        {"tbsCertificate without public key", shortTbs.GetDERCode()},
        {"no signature value", "3005" "3003020101"},
        {"primitive root", "0403ABCDEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKX_X509Certificate cert(nullptr);
        // Each case lacks an element the reader reaches by index, so GetChild raises EListError.
        EXPECT_THROW(cert.SetDERCode(c.der), vcl::EListError);
    }
}

TEST(X509Certificate, TextThatIsNotOneElementChangesNothing) {
    struct Case {
        const char* hex;
        bool conversion;  // the hex itself is refused
    };
    // Trailing octets, a truncated element and empty text are refused by the parser; non-hex is
    // refused by the conversion. Either way the sample properties survive, as
    // ExpectSampleProperties confirms.
    const Case cases[] = {{"3003020105FF", false}, {"30", false}, {"", false}, {"30XX", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        TKX_X509Certificate cert(nullptr);
        FillSampleCertificate(cert);
        if (c.conversion)
            EXPECT_THROW(cert.SetDERCode(c.hex), vcl::EConvertError);
        else
            EXPECT_THROW(cert.SetDERCode(c.hex), kx::EASN1Error);
        ExpectSampleProperties(cert);
    }
}

TEST(X509Certificate, HexPropertiesThatAreNotHexRaiseWhenTheTreeIsBuilt) {
    void (TKX_X509Certificate::*setters[])(const String&) = {&TKX_X509Certificate::SetSerialNumber,
                                                            &TKX_X509Certificate::SetPublicKeyBitValue,
                                                            &TKX_X509Certificate::SetSignatureValue};
    for (auto setter : setters) {
        TKX_X509Certificate cert(nullptr);
        FillSampleCertificate(cert);
        (cert.*setter)("0G");
        EXPECT_THROW(cert.GetDERCode(), vcl::EConvertError);
    }
}

TEST(X509Certificate, AssignCopiesTitleHelperAndEveryProperty) {
    vcl::TComponent owner(nullptr);
    auto* helper = new kx::TKX_RSACryptography(&owner);
    TKX_X509Certificate source(nullptr);
    FillSampleCertificate(source);
    source.SetPEMTitle("X509 CERTIFICATE");
    source.SetSigningHelper(helper);
    TKX_X509Certificate copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.GetPEMTitle(), "X509 CERTIFICATE");
    EXPECT_EQ(copy.GetSigningHelper(), helper);
    source.SetSigningHelper(nullptr);
    copy.SetSigningHelper(nullptr);
    ExpectSampleProperties(copy);

    kx::TKX_DigestMDX digest(nullptr);
    // Assign from a component of another class raises EConvertError.
    EXPECT_THROW(copy.Assign(&digest), vcl::EConvertError);
}

TEST(X509Certificate, DerivedPropertiesPreferTheHelperOrTheCertificateAsDocumented) {
    auto key = NewRSAKey(512);
    TOpenSSLSigner helper(nullptr, key.get());
    helper.StoreObjectID("1.2.3");
    TKX_X509Certificate cert(nullptr);
    cert.SetSigningHelper(&helper);
    // With a helper linked, the public-key algorithm always comes from the helper. The signature
    // falls back to the helper's OIDSHA256WithRSA only once the certificate's own is empty.
    EXPECT_EQ(cert.GetPublicKeyAlgorithm(), "1.2.3");  // the helper's, whatever the field holds
    EXPECT_EQ(cert.GetSignature(), OIDMD5WithRSA);     // the certificate's own while it has one
    cert.SetSignature("");
    EXPECT_EQ(cert.GetSignature(), OIDSHA256WithRSA);
    // The public-key bits come from the helper while the field is empty, and from the field once
    // it is set.
    EXPECT_EQ(cert.GetPublicKeyBitValue(), helper.GetPublicKeyBitValue());
    cert.SetPublicKeyBitValue("3006020103020103");
    EXPECT_EQ(cert.GetPublicKeyBitValue(), "3006020103020103");

    // The tree takes the public-key algorithm from the field and the rest through the getters; the
    // outer algorithm must agree with the inner one the helper now gives, as a reader demands.
    cert.SetPublicKeyBitValue("");
    // The outer signatureAlgorithm is still MD5 with RSA, while the inner value now comes from the
    // helper. Building the tree raises the same mismatch error a reader raises.
    EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.GetDERCode(); }),
              "Disparity in external and internal signing algorithms "
              "('1.2.840.113549.1.1.4' <> '1.2.840.113549.1.1.11')");
    cert.SetSignatureAlgorithm(OIDSHA256WithRSA);
    TDerNode root;
    root.SetDERCode(cert.GetDERCode());
    TDerNode* tbs = root.GetChild(0);
    EXPECT_EQ(tbs->GetChild(SignatureIndex)->GetChild(0)->GetOIDVal(), OIDSHA256WithRSA);
    // The public-key algorithm in the tree is the field's RSA encryption, not the helper's 1.2.3.
    EXPECT_EQ(tbs->GetChild(PublicKeyInfoIndex)->GetChild(0)->GetChild(0)->GetOIDVal(), OIDRSAEncryption);
    EXPECT_EQ(tbs->GetChild(PublicKeyInfoIndex)->GetChild(1)->GetBitVal(), helper.GetPublicKeyBitValue());
    cert.SetSigningHelper(nullptr);
}

TEST(X509Certificate, HelperLinkIsClearedWhenTheHelperIsDestroyed) {
    auto key = NewRSAKey(512);
    TKX_X509Certificate cert(nullptr);
    auto* helper = new TOpenSSLSigner(nullptr, key.get());
    cert.SetSigningHelper(helper);
    delete helper;
    // Destroying the helper clears the link, and the public-key algorithm falls back to the field.
    EXPECT_EQ(cert.GetSigningHelper(), nullptr);
    EXPECT_EQ(cert.GetPublicKeyAlgorithm(), OIDRSAEncryption);

    // Destroyed the other way round, the helper keeps no notice for the certificate.
    TOpenSSLSigner survivor(nullptr, key.get());
    {
        TKX_X509Certificate shortLived(nullptr);
        shortLived.SetSigningHelper(&survivor);
    }
    TKX_X509Certificate relinked(nullptr);
    // Linking another certificate after the first was destroyed must not reach the destroyed one.
    relinked.SetSigningHelper(&survivor);
    relinked.SetSigningHelper(nullptr);
}

TEST(X509Certificate, DerAndPemFilesRoundTrip) {
    const std::string der = TempFile("roundtrip.der"), pem = TempFile("roundtrip.pem");
    TKX_X509Certificate cert(nullptr);
    FillSampleCertificate(cert);
    cert.SaveToDERFile(der);
    // The DER file holds the raw octets, so they are turned into hex to compare with the sample.
    EXPECT_EQ(kx::StrToHexStr(kxtest::ReadFile(der)), SampleCertificateHex);
    cert.SetPEMTitle("TRUSTED CERTIFICATE");
    cert.SaveToPEMFile(pem);
    // 36 characters cover the 35-character BEGIN line plus its CR, which confirms CRLF line ends.
    EXPECT_EQ(kxtest::ReadFile(pem).substr(0, 36), "-----BEGIN TRUSTED CERTIFICATE-----\r");

    TKX_X509Certificate fromDer(nullptr), fromPem(nullptr);
    fromDer.LoadFromDERFile(der);
    ExpectSampleProperties(fromDer);
    fromPem.LoadFromPEMFile(pem);
    EXPECT_EQ(fromPem.GetPEMTitle(), "TRUSTED CERTIFICATE");
    ExpectSampleProperties(fromPem);
    std::remove(der.c_str());
    std::remove(pem.c_str());
}

TEST(X509Certificate, PemWithoutTitleOrBody) {
    const std::string name = TempFile("untitled.pem");
    TKX_X509Certificate cert(nullptr);
    FillSampleCertificate(cert);
    cert.SetPEMTitle("");
    cert.SaveToPEMFile(name);
    EXPECT_EQ(kxtest::ReadFile(name), "");

    // A file that holds no PEM body loads an empty root: the title empties and the reader refuses it.
    TKX_X509Certificate read(nullptr);
    // With no PEM body the root loads empty, and the certificate reader's first GetChild fails.
    EXPECT_THROW(read.LoadFromPEMFile(name), vcl::EListError);
    EXPECT_EQ(read.GetPEMTitle(), "");
    std::remove(name.c_str());
}

TEST(X509Certificate, FormFileStoresTitleCodeAndHelperOnly) {
    kx::RegisterComponentClasses();
    vcl::TComponent form(nullptr);
    form.SetName("Data1");
    auto* helper = new kx::TKX_RSACryptography(&form);
    helper->SetName("RSA1");
    auto* cert = new TKX_X509Certificate(&form);
    cert->SetName("X5091");
    FillSampleCertificate(*cert);
    cert->SetSigningHelper(helper);
    const String text = vcl::WriteComponentText(&form);
    EXPECT_NE(text.find("DERCode = '3081B0"), String::npos) << text;
    EXPECT_NE(text.find("SigningHelper = RSA1"), String::npos) << text;
    EXPECT_NE(text.find("PEMTitle = 'CERTIFICATE'"), String::npos) << text;
    // Only PEMTitle, DERCode and the SigningHelper name are streamed; derived properties such as
    // SerialNumber and Subject are not.
    EXPECT_EQ(text.find("SerialNumber"), String::npos) << text;
    EXPECT_EQ(text.find("Subject"), String::npos) << text;

    vcl::TComponent copy(nullptr);
    vcl::ReadComponentText(text, &copy, nullptr);
    auto* read = dynamic_cast<TKX_X509Certificate*>(copy.FindComponent("X5091"));
    ASSERT_NE(read, nullptr);
    // The helper is relinked by name to the component of that name inside the copy.
    EXPECT_EQ(read->GetSigningHelper(), copy.FindComponent("RSA1"));
    ExpectSampleProperties(*read);
    // Writing the copy reproduces the first text exactly.
    EXPECT_EQ(vcl::WriteComponentText(&copy), text);
}

}  // namespace
