// Certificates exchanged with OpenSSL: what the kit writes OpenSSL reads with the same field values,
// and the certificates of the system's store load with the values OpenSSL reports for them.
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "X509TestSupport.h"

namespace {

using kx::String;
using kx::TKX_X509Certificate;
using namespace x509test;

// Only the algorithm object is asked for; the parameters are passed over as null, so two
// algorithms that differ only in their parameters give the same text.
String AlgorithmOID(const X509_ALGOR* algorithm) {
    const ASN1_OBJECT* object = nullptr;
    X509_ALGOR_get0(&object, nullptr, nullptr, algorithm);
    return ObjectText(object);
}

// Extensions as the certificate reads them: extnValue in hex and the critical octet.
std::vector<String> ExtensionLines(const X509* x) {
    vcl::TStringList lines;
    for (int i = 0; i < X509_get_ext_count(x); ++i) {
        X509_EXTENSION* extension = X509_get_ext(x, i);
        const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(extension);
        lines.SetValue(ObjectText(X509_EXTENSION_get_object(extension)),
                       ToHex(ASN1_STRING_get0_data(data), ASN1_STRING_length(data)) +
                           (X509_EXTENSION_get_critical(extension) ? "FF" : "00"));
    }
    // Turned into a vector so it compares element by element, in OpenSSL's order, with the
    // certificate's own extension lines.
    return Lines(&lines);
}

void ExpectSameAsOpenSSL(const TKX_X509Certificate& cert, const X509* x) {
    // OpenSSL reports the field as stored, 2 for a version 3 certificate. The kit's value is that
    // plus one, except that 0 stays 0: a stored 2 must read as 3, and a stored 0 as 0.
    const long version = X509_get_version(x);
    EXPECT_EQ(cert.GetVersion(), version == 0 ? 0 : version + 1);
    EXPECT_EQ(cert.GetSerialNumber(), IntegerContentHex(X509_get0_serialNumber(x)));
    // The algorithm inside the to-be-signed part, which the kit calls Signature; the outer one is
    // compared separately at the end.
    EXPECT_EQ(cert.GetSignature(), AlgorithmOID(X509_get0_tbs_sigalg(x)));
    EXPECT_EQ(Lines(cert.GetIssuer()), NameLines(X509_get_issuer_name(x)));
    EXPECT_EQ(cert.GetNotValidBefore(), Content(X509_get0_notBefore(x)));
    EXPECT_EQ(cert.GetNotValidAfter(), Content(X509_get0_notAfter(x)));
    EXPECT_EQ(Lines(cert.GetSubject()), NameLines(X509_get_subject_name(x)));
    ASN1_OBJECT* keyAlgorithm = nullptr;
    // Only the key algorithm object is wanted; the key bytes, their length and the parameters are
    // skipped with nulls.
    X509_PUBKEY_get0_param(&keyAlgorithm, nullptr, nullptr, nullptr, X509_get_X509_PUBKEY(x));
    EXPECT_EQ(cert.GetPublicKeyAlgorithm(), ObjectText(keyAlgorithm));
    const ASN1_BIT_STRING* keyBits = X509_get0_pubkey_bitstr(x);
    // The content of the subject public key BIT STRING as hex, compared with the kit's bit value
    // in the same form.
    EXPECT_EQ(cert.GetPublicKeyBitValue(), ToHex(ASN1_STRING_get0_data(keyBits), ASN1_STRING_length(keyBits)));
    EXPECT_EQ(Lines(cert.GetExtensions()), ExtensionLines(x));
    const ASN1_BIT_STRING* signature = nullptr;
    const X509_ALGOR* signatureAlgorithm = nullptr;
    // The outer signature BIT STRING and algorithm, the ones that follow the to-be-signed part.
    X509_get0_signature(&signature, &signatureAlgorithm, x);
    EXPECT_EQ(cert.GetSignatureAlgorithm(), AlgorithmOID(signatureAlgorithm));
    EXPECT_EQ(cert.GetSignatureValue(), ToHex(ASN1_STRING_get0_data(signature), ASN1_STRING_length(signature)));
}

TEST(X509OpenSSL, OpenSSLReadsWhatTheKitWrites) {
    auto key = NewRSAKey(1024);
    TOpenSSLSigner signer(nullptr, key.get());

    // Four variants: the sample, one with cleared issuer and subject, one at version 0 with no
    // extensions, and one signed through OpenSSL's signer.
    TKX_X509Certificate sample(nullptr), emptyNames(nullptr), versionOne(nullptr), signedCert(nullptr);
    FillSampleCertificate(sample);
    FillSampleCertificate(emptyNames);
    emptyNames.GetIssuer()->Clear();
    emptyNames.GetSubject()->Clear();
    FillSampleCertificate(versionOne);
    versionOne.SetVersion(0);
    versionOne.GetExtensions()->Clear();
    FillSampleCertificate(signedCert);
    signedCert.SetSerialNumber("00C0FFEE");
    signedCert.GetIssuer()->Add("2.5.4.10=Kit Test Authority");
    signedCert.GetExtensions()->Add("2.5.29.15=0302010600");
    // Key and tbs algorithm are emptied, so whatever OpenSSL later reads there can only have come
    // from the helper during UpdateSignature.
    signedCert.SetPublicKeyBitValue("");
    signedCert.SetSignature("");
    signedCert.SetSigningHelper(&signer);
    signedCert.UpdateSignature();
    // Unlinked so that the comparisons below read the certificate's stored values rather than the
    // helper's.
    signedCert.SetSigningHelper(nullptr);

    for (TKX_X509Certificate* cert : {&sample, &emptyNames, &versionOne, &signedCert}) {
        const std::vector<uint8_t> der = FromHex(cert->GetDERCode());
        X509Ptr x = ReadX509(der);
        // On failure the hex encoding is printed, showing what OpenSSL refused.
        ASSERT_TRUE(x) << cert->GetDERCode();
        ExpectSameAsOpenSSL(*cert, x.get());
    }
    // Cleared names must reach OpenSSL as names with no entries.
    EXPECT_EQ(X509_NAME_entry_count(X509_get_subject_name(ReadX509(FromHex(emptyNames.GetDERCode())).get())), 0);
    // X509_verify returns 1 only for a valid signature; 0 and negative results both fail here.
    EXPECT_EQ(X509_verify(ReadX509(FromHex(signedCert.GetDERCode())).get(), key.get()), 1);
}

TEST(X509OpenSSL, SystemCertificatesLoadWithTheValuesOpenSSLReports) {
    const std::filesystem::path store = "/etc/ssl/certs";
    std::vector<std::filesystem::path> files;
    // The error_code overload turns a missing or unreadable directory into no entries rather than
    // an exception, which leads to the skip below.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(store, error))
        if (entry.path().extension() == ".pem") files.push_back(entry.path());
    if (files.empty()) GTEST_SKIP() << "no certificate store";
    // Sorted so that the files are checked, and their traces appear, in a stable order.
    std::sort(files.begin(), files.end());

    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        // The deleter closes the file on every exit from the round, including a failed assertion.
        std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "r"), std::fclose);
        ASSERT_TRUE(in);
        // OpenSSL reads the first certificate of the file, and the kit's loader must agree with it
        // on every field.
        X509Ptr x(PEM_read_X509(in.get(), nullptr, nullptr, nullptr));
        ASSERT_TRUE(x);
        TKX_X509Certificate cert(nullptr);
        cert.LoadFromPEMFile(file.string());
        EXPECT_EQ(cert.GetPEMTitle(), "CERTIFICATE");
        ExpectSameAsOpenSSL(cert, x.get());
    }
}

// The RSA signature algorithms of the digests the kit has.
constexpr int kKitSignatures[] = {NID_md2WithRSAEncryption,    NID_md4WithRSAEncryption,    NID_md5WithRSAEncryption,
                                  NID_sha1WithRSAEncryption,   NID_sha224WithRSAEncryption, NID_sha256WithRSAEncryption,
                                  NID_sha384WithRSAEncryption, NID_sha512WithRSAEncryption};

// OpenSSL's reading of a PEM or DER certificate file.
X509Ptr ReadCertificateFile(const std::filesystem::path& file) {
    // The extension alone decides the format: .pem is read as PEM, and anything else as raw DER.
    if (file.extension() == ".pem") {
        std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "r"), std::fclose);
        // A file that cannot be opened gives an empty pointer, which callers treat as a
        // certificate OpenSSL refuses.
        return X509Ptr(in ? PEM_read_X509(in.get(), nullptr, nullptr, nullptr) : nullptr);
    }
    std::ifstream in(file, std::ios::binary);
    // The whole file is read as bytes; the empty iterator {} marks the end of the stream.
    return ReadX509(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

// Every self-signed RSA certificate among Files signed with one of the kit's digests verifies in the
// kit exactly when OpenSSL's X509_verify accepts it; verifying leaves its encoding as it was and its
// signature algorithm as OpenSSL reads it. Gives the count checked by signature algorithm.
std::map<String, int> VerifyLikeOpenSSL(const std::vector<std::filesystem::path>& files) {
    std::map<String, int> checked;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        X509Ptr x = ReadCertificateFile(file);
        if (!x) continue;  // the sets hold certificates OpenSSL refuses on purpose
        const int nid = X509_get_signature_nid(x.get());
        EVP_PKEY* key = X509_get0_pubkey(x.get());
        // Only certificates the kit can judge go on: a signature NID from kKitSignatures, an RSA
        // public key, and an issuer equal to the subject, so that the certificate's own key checks
        // its signature.
        if (std::find(std::begin(kKitSignatures), std::end(kKitSignatures), nid) == std::end(kKitSignatures) ||
            key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA ||
            X509_NAME_cmp(X509_get_issuer_name(x.get()), X509_get_subject_name(x.get())) != 0)
            continue;
        // Counted under OpenSSL's short name, such as RSA-SHA256 for NID_sha256WithRSAEncryption,
        // before the kit loads the file.
        ++checked[OBJ_nid2sn(nid)];
        TKX_X509Certificate cert(nullptr);
        if (file.extension() == ".pem")
            cert.LoadFromPEMFile(file.string());
        else
            cert.LoadFromDERFile(file.string());
        // The encoding is taken before verifying, so any change that VerifySignature made to the
        // fields would show below.
        const String before = cert.GetDERCode();
        bool verified = true;
        // Only an ErrorCipher counts as a refusal; any other exception escapes and fails the test.
        try {
            cert.VerifySignature();
        } catch (const kx::ErrorCipher&) {
            verified = false;
        }
        // The kit and OpenSSL must both accept or both refuse.
        EXPECT_EQ(verified, X509_verify(x.get(), key) == 1);
        EXPECT_EQ(cert.GetDERCode(), before);
        // Accepted or not, the kit's algorithm must stay the one the certificate names in its
        // to-be-signed part.
        EXPECT_EQ(cert.GetSignatureAlgorithm(), AlgorithmOID(X509_get0_tbs_sigalg(x.get())));
    }
    // One line is printed per algorithm, so the run shows how many certificates each check
    // actually covered.
    for (const auto& [algorithm, count] : checked) std::printf("%s: %d self-signed RSA certificates\n", algorithm.c_str(), count);
    return checked;
}

TEST(X509OpenSSL, SystemRootsVerifyExactlyWhenOpenSSLAcceptsThem) {
    const std::vector<std::filesystem::path> files = FilesIn("/etc/ssl/certs", ".pem");
    if (files.empty()) GTEST_SKIP() << "no certificate store";
    const std::map<String, int> checked = VerifyLikeOpenSSL(files);
    // count gives 1 when the key is present, so at least one SHA-256 root must have been checked.
    EXPECT_GT(checked.count("RSA-SHA256"), 0u);  // today's roots are among them
}

TEST(X509OpenSSL, ReferenceSetsVerifyExactlyWhenOpenSSLAcceptsThem) {
    // Either of the two sets may be absent under this directory.
    const std::filesystem::path reference = KX_REFERENCE_DIR;
    std::vector<std::filesystem::path> files = FilesIn(reference / "pkits", ".crt");
    const std::vector<std::filesystem::path> corpus = FilesIn(reference / "x509-corpus", ".pem");
    files.insert(files.end(), corpus.begin(), corpus.end());
    // Skipped only when both sets are empty.
    if (files.empty()) GTEST_SKIP() << "no reference certificate sets";
    VerifyLikeOpenSSL(files);
}

// A real certificate under the older SHA-1-with-RSA identifier verifies, keeps that name and writes
// back as it was read, as OpenSSL accepts it.
TEST(X509OpenSSL, AlternativeSHA1IdentifierKeepsItsName) {
    const std::filesystem::path file = std::filesystem::path(KX_REFERENCE_DIR) / "x509-corpus" /
                                       "alternate-rsa-sha1-oid.pem";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file.string();
    X509Ptr x = ReadCertificateFile(file);
    ASSERT_TRUE(x);
    // OpenSSL's own acceptance with the certificate's key is the precondition; without it, the
    // kit's result below would prove nothing.
    ASSERT_EQ(X509_verify(x.get(), X509_get0_pubkey(x.get())), 1);
    TKX_X509Certificate cert(nullptr);
    cert.LoadFromPEMFile(file.string());
    const String before = cert.GetDERCode();
    // The identifier read must be the alternative one, not the usual SHA-1-with-RSA text.
    ASSERT_EQ(cert.GetSignatureAlgorithm(), "1.3.14.3.2.29");
    cert.VerifySignature();
    // Verifying must not rename the algorithm, and the encoding must read back unchanged byte for
    // byte.
    EXPECT_EQ(cert.GetSignatureAlgorithm(), "1.3.14.3.2.29");
    EXPECT_EQ(cert.GetDERCode(), before);
}

}  // namespace
