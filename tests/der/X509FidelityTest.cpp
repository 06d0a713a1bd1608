// Loaded certificates write back octet for octet (DER code, saved files, the to-be-signed part that
// verification rebuilds): a set made here with the openssl program, the system store and the
// reference sets. Edited fields are encoded anew in DER that OpenSSL reads with the edited values.
#include "TestErrors.h"
#include "TestOpenSSLTool.h"
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "KXCryptoComp.h"
#include "X509TestSupport.h"

namespace {

using kx::String;
using kx::TDerNode;
using kx::TKX_X509Certificate;
using namespace x509test;
namespace fs = std::filesystem;

// Every made certificate: names in the given string mask, two DC and two OU values, a multi-valued
// RDN, an attribute and an extension whose types have two arcs, a notAfter in 2059 (GeneralizedTime)
// and extensions of every common kind.
constexpr char MadeConfig[] = R"(oid_section = oids
[oids]
twoArcs = 2.999
[req]
distinguished_name = dn
x509_extensions = ext
[dn]
[ext]
basicConstraints = critical, CA:TRUE, pathlen:2
keyUsage = critical, keyCertSign, cRLSign, digitalSignature
extendedKeyUsage = serverAuth, clientAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
subjectAltName = DNS:example.org, email:a@example.org, IP:192.0.2.1, URI:http://example.org/, dirName:alt
certificatePolicies = 1.2.3.4, 2.5.29.32.0
crlDistributionPoints = URI:http://example.org/ca.crl
authorityInfoAccess = OCSP;URI:http://ocsp.example.org/
nameConstraints = permitted;DNS:.example.org
2.999 = ASN1:UTF8String:two arcs
[alt]
CN = Alt name
)";

constexpr char MadeSubject[] =
    "/C=NL/DC=org/DC=example/OU=First unit/OU=Second unit/CN=\xC3\x9Cn\xC3\xAF" "code \xE2\x82\xAC"
    "/twoArcs=two arcs/O=Multi+CN=valued";

// The made set, once per test program: file name -> DER. utf8.der holds UTF8String names, bmp.der
// BMPString ones where PrintableString cannot hold them; sha1.der is the plain self-signed
// certificate of "openssl req -x509 -sha1 -days 12000". Keys stay beside them.
class X509Fidelity : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = std::make_unique<kxtest::TScratchFolder>("x509_made");
        for (const char* mask : {"utf8only", "default"}) {
            const std::string config = std::string("mask_") + mask + ".cnf";
            kxtest::WriteFile(Folder->File(config), "string_mask = " + std::string(mask) + "\n" + MadeConfig);
            const std::string name = std::string(mask) == "default" ? "bmp" : "utf8";
            ASSERT_TRUE(Folder->OpenSSL("req -x509 -newkey rsa:1024 -nodes -keyout " + name + ".key -out " + name +
                                        ".der -outform DER -sha256 -days 12000 -utf8 -multivalue-rdn -config " +
                                        config + " -subj '" + MadeSubject + "'"));
        }
        ASSERT_TRUE(Folder->OpenSSL("req -x509 -newkey rsa:1024 -nodes -keyout sha1.key -out sha1.der -outform DER "
                                    "-sha1 -days 12000 -subj '/CN=SHA-1 test/O=Kit' -config mask_default.cnf"));
    }
    static void TearDownTestSuite() { Folder.reset(); }

    static std::vector<uint8_t> Made(const std::string& name) {
        const std::string octets = kxtest::ReadFile(Folder->File(name));
        return std::vector<uint8_t>(octets.begin(), octets.end());
    }

    static inline std::unique_ptr<kxtest::TScratchFolder> Folder;
};

std::vector<uint8_t> Octets(const String& hex) { return FromHex(hex); }

// The DER body of a PEM file as OpenSSL reads it; empty when the file holds no PEM.
std::vector<uint8_t> PemBody(const std::string& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "r"), std::fclose);
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;
    std::vector<uint8_t> body;
    if (in && PEM_read(in.get(), &name, &header, &data, &length) == 1) body.assign(data, data + length);
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
    return body;
}

// A loaded certificate gives back Der through every writer: DERCode, the DER file and the
// to-be-signed part that signing and verification rebuild.
void ExpectWritesBack(const TKX_X509Certificate& cert, const std::vector<uint8_t>& der) {
    EXPECT_EQ(Octets(cert.GetDERCode()), der);
    const std::string saved = TempFile("written_back.der");
    cert.SaveToDERFile(saved);
    const std::string file = kxtest::ReadFile(saved);
    std::remove(saved.c_str());
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), der);
    TDerNode original, tbs;
    original.LoadFromBuffer(der.data(), static_cast<int32_t>(der.size()));
    cert.MakeTbsCertificate(&tbs);
    EXPECT_EQ(tbs.GetDERCode(), original.GetChild(0)->GetDERCode());
}

// Loads every listed file (PEM or DER) and expects it written back; returns "file: error" for each
// file the kit cannot load.
std::vector<std::string> LoadAndWriteBack(const std::vector<fs::path>& files) {
    std::vector<std::string> refused;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const bool pem = file.extension() != ".crt";
        std::vector<uint8_t> der = pem ? PemBody(file.string()) : std::vector<uint8_t>();
        if (!pem) {
            const std::string octets = kxtest::ReadFile(file.string());
            der.assign(octets.begin(), octets.end());
        }
        TKX_X509Certificate cert(nullptr);
        try {
            if (pem)
                cert.LoadFromPEMFile(file.string());
            else
                cert.LoadFromDERFile(file.string());
        } catch (const vcl::Exception& e) {
            refused.push_back(file.filename().string() + ": " + std::string(e.Message()));
            continue;
        }
        ExpectWritesBack(cert, der);
    }
    return refused;
}

}  // namespace

TEST_F(X509Fidelity, MadeCertificatesWriteBackOctetForOctet) {
    for (const char* name : {"utf8.der", "bmp.der", "sha1.der"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> der = Made(name);
        ASSERT_TRUE(ReadX509(der));
        TKX_X509Certificate cert(nullptr);
        cert.LoadFromDERFile(Folder->File(name));
        ExpectWritesBack(cert, der);
        // What the lines say matches OpenSSL's reading, repeated and multi-valued attributes included.
        X509Ptr x = ReadX509(der);
        EXPECT_EQ(Lines(cert.GetSubject()), NameLines(X509_get_subject_name(x.get())));
        EXPECT_EQ(Lines(cert.GetIssuer()), NameLines(X509_get_issuer_name(x.get())));
    }
    TKX_X509Certificate cert(nullptr);
    cert.LoadFromDERFile(Folder->File("utf8.der"));
    EXPECT_EQ(cert.GetNotValidAfter().size(), 15u);
    EXPECT_EQ(cert.GetSubject()->GetCount(), 9);
    EXPECT_EQ(cert.GetSubject()->Get(6), "2.999=two arcs");
}

TEST_F(X509Fidelity, SystemStoreWritesBackOctetForOctet) {
    const std::vector<fs::path> files = FilesIn("/etc/ssl/certs", ".pem");
    if (files.empty()) GTEST_SKIP() << "no certificate store";
    EXPECT_EQ(LoadAndWriteBack(files), std::vector<std::string>());
}

TEST_F(X509Fidelity, ReferenceSetsWriteBackOctetForOctet) {
    const fs::path reference = KX_REFERENCE_DIR;
    const std::vector<fs::path> pkits = FilesIn(reference / "pkits", ".crt");
    const std::vector<fs::path> corpus = FilesIn(reference / "x509-corpus", ".pem");
    if (pkits.empty() && corpus.empty()) GTEST_SKIP() << "no reference certificate sets";
    EXPECT_EQ(LoadAndWriteBack(pkits), std::vector<std::string>());
    // Its common name has tag 69h, a constructed application-class element whose content "PyCA" is no
    // element at all: the DER tree cannot hold it (OpenSSL refuses it too).
    EXPECT_EQ(LoadAndWriteBack(corpus),
              std::vector<std::string>{"name_attribute_unsupported_tag.pem: Unexpected end of data"});
}

// The subject's line at Index edited to Value: the certificate OpenSSL reads has it with the given
// string type, the other attributes keep their types and grouping, and the issuer its octets.
TEST_F(X509Fidelity, EditedFieldsAreEncodedAnewInValidDER) {
    struct Case {
        const char* file;
        int32_t index;  // -1: a new line
        String line;
        int type;  // OpenSSL's string type of the written value
    };
    const Case cases[] = {
        {"utf8.der", 5, "2.5.4.3=Z\xC3\xBCrich", V_ASN1_UTF8STRING},  // read type holds it
        {"utf8.der", 3, "2.5.4.11=Plain", V_ASN1_UTF8STRING},
        {"bmp.der", 5, "2.5.4.3=\xE2\x82\xAC 2", V_ASN1_BMPSTRING},
        {"bmp.der", 3, "2.5.4.11=Plain", V_ASN1_PRINTABLESTRING},
        {"bmp.der", 3, "2.5.4.11=a&b", V_ASN1_UTF8STRING},  // PrintableString cannot hold "&"
        {"bmp.der", 7, "2.5.4.10=Multi edited", V_ASN1_PRINTABLESTRING},
        {"bmp.der", 6, "2.999=edited two arcs", V_ASN1_PRINTABLESTRING},
        {"bmp.der", -1, "2.5.4.7=Delft", V_ASN1_PRINTABLESTRING},
        {"bmp.der", -1, "2.5.4.7=K\xC3\xB8" "benhavn", V_ASN1_UTF8STRING},
        {"bmp.der", -1, "1.2.840.113549.1.9.1=a@example.org", V_ASN1_IA5STRING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::vector<uint8_t> der = Made(c.file);
        X509Ptr before = ReadX509(der);
        TKX_X509Certificate cert(nullptr);
        cert.LoadFromDERFile(Folder->File(c.file));
        vcl::TStrings* subject = cert.GetSubject();
        const int32_t index = c.index < 0 ? subject->GetCount() : c.index;
        if (c.index < 0)
            subject->Add(c.line);
        else
            subject->Put(index, c.line);

        X509Ptr after = ReadX509(Octets(cert.GetDERCode()));
        ASSERT_TRUE(after);
        const X509_NAME* name = X509_get_subject_name(after.get());
        EXPECT_EQ(NameLines(name), Lines(subject));
        EXPECT_EQ(ASN1_STRING_type(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index))), c.type);
        const X509_NAME* original = X509_get_subject_name(before.get());
        for (int i = 0; i < X509_NAME_entry_count(original); ++i) {
            const X509_NAME_ENTRY* was = X509_NAME_get_entry(original, i);
            const X509_NAME_ENTRY* is = X509_NAME_get_entry(name, i);
            EXPECT_EQ(X509_NAME_ENTRY_set(is), X509_NAME_ENTRY_set(was)) << i;
            if (i != index) {
                EXPECT_EQ(ASN1_STRING_type(X509_NAME_ENTRY_get_data(is)), ASN1_STRING_type(X509_NAME_ENTRY_get_data(was)));
            }
        }
        EXPECT_EQ(X509_NAME_cmp(X509_get_issuer_name(after.get()), X509_get_issuer_name(before.get())), 0);
    }
}

TEST_F(X509Fidelity, EditedTimesTakeTheTypeOfTheirLength) {
    TKX_X509Certificate cert(nullptr);
    cert.LoadFromDERFile(Folder->File("sha1.der"));
    cert.SetNotValidBefore("300101000000Z");
    cert.SetNotValidAfter("20600101000000Z");
    X509Ptr x = ReadX509(Octets(cert.GetDERCode()));
    ASSERT_TRUE(x);
    EXPECT_EQ(ASN1_STRING_type(X509_get0_notBefore(x.get())), V_ASN1_UTCTIME);
    EXPECT_EQ(ASN1_STRING_type(X509_get0_notAfter(x.get())), V_ASN1_GENERALIZEDTIME);
    EXPECT_EQ(Content(X509_get0_notAfter(x.get())), "20600101000000Z");
}

// The made SHA-1 certificate verifies as loaded, fails once its serial number is edited, and
// verifies in OpenSSL again once re-signed by the kit with a SHA-1 component carrying the standard
// identifier.
TEST_F(X509Fidelity, MadeSHA1CertificateVerifiesAndResignsForOpenSSL) {
    const std::vector<uint8_t> der = Made("sha1.der");
    TKX_X509Certificate cert(nullptr);
    cert.LoadFromDERFile(Folder->File("sha1.der"));
    ASSERT_EQ(cert.GetSignatureAlgorithm(), OIDSHA1WithRSA);
    cert.VerifySignature();
    EXPECT_EQ(cert.GetSignatureAlgorithm(), OIDSHA1WithRSA);
    EXPECT_EQ(Octets(cert.GetDERCode()), der);

    cert.SetSerialNumber("01" + cert.GetSerialNumber());
    EXPECT_EQ(kxtest::ErrorText<kx::ErrorCipher>([&] { cert.VerifySignature(); }),
              "RSA verify error: 'VerifyingHelper'");

    PKey key;
    {
        std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(Folder->File("sha1.key").c_str(), "r"), std::fclose);
        ASSERT_TRUE(in);
        key.reset(PEM_read_PrivateKey(in.get(), nullptr, nullptr, nullptr));
        ASSERT_TRUE(key);
    }
    kx::TKX_RSACryptography rsa(nullptr);
    kx::TKX_DigestSHA1 sha1(nullptr);
    sha1.SetObjectID("1.3.14.3.2.26");
    rsa.SetSigningDigest(&sha1);
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    BIGNUM* d = nullptr;
    EVP_PKEY_get_bn_param(key.get(), "n", &n);
    EVP_PKEY_get_bn_param(key.get(), "e", &e);
    EVP_PKEY_get_bn_param(key.get(), "d", &d);
    auto hex = [](BIGNUM* bn) {
        char* text = BN_bn2hex(bn);
        String result = text;
        OPENSSL_free(text);
        BN_free(bn);
        return result;
    };
    const String modulus = hex(n);
    rsa.AssignPublicKey(modulus, hex(e));
    rsa.AssignPrivateKey(modulus, hex(d));
    cert.SetSigningHelper(&rsa);
    cert.UpdateSignature();
    cert.SetSigningHelper(nullptr);
    cert.VerifySignature();
    X509Ptr x = ReadX509(Octets(cert.GetDERCode()));
    ASSERT_TRUE(x);
    EXPECT_EQ(X509_verify(x.get(), key.get()), 1);
    EXPECT_EQ(X509_get_signature_nid(x.get()), NID_sha1WithRSAEncryption);
}
