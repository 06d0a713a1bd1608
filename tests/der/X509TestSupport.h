// Shared pieces of the certificate tests: the reference certificate and its elements, OpenSSL's reading of a
// certificate, a public-key component that signs with OpenSSL, and temporary file names.
#pragma once

#include "TestFiles.h"
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KXUtils.h"
#include "KXX509.h"
#include "TestHex.h"

namespace x509test {

using kx::String;

constexpr char OIDRSAEncryption[] = "1.2.840.113549.1.1.1";
constexpr char OIDMD5WithRSA[] = "1.2.840.113549.1.1.4";
constexpr char OIDSHA1WithRSA[] = "1.2.840.113549.1.1.5";
constexpr char OIDSHA256WithRSA[] = "1.2.840.113549.1.1.11";

// The certificate of SampleCertificate, octet for octet.
constexpr char SampleCertificateHex[] =
    "3081B0308199A003020102020101300D06092A864886F70D0101040500300D310B3009060355040613024E4C301E170D"
    "3032303130313030303030305A170D3033303130313030303030305A3020310B30090603550403130241423111300F06"
    "092A864886F70D0109011602616230"
    "1A300D06092A864886F70D010101050003090030060201030201"
    "03A3133011300F0603551D130101FF040530030101FF"
    "300D06092A864886F70D0101040500030300ABCD";

// Version 3, serial 01, default algorithms, one issuer attribute, two subject attributes (one an
// e-mail address), a toy public key, one critical extension and a two-octet signature.
inline void FillSampleCertificate(kx::TKX_X509Certificate& cert) {
    cert.SetVersion(3);
    cert.SetSerialNumber("01");
    cert.GetIssuer()->Add("2.5.4.6=NL");
    cert.SetNotValidBefore("020101000000Z");
    cert.SetNotValidAfter("030101000000Z");
    cert.GetSubject()->Add("2.5.4.3=AB");
    cert.GetSubject()->Add("1.2.840.113549.1.9.1=ab");
    cert.SetPublicKeyBitValue("3006020103020103");
    cert.GetExtensions()->Add("2.5.29.19=30030101FFFF");
    cert.SetSignatureValue("ABCD");
}

// Positions in the sample's tbsCertificate, which has a version element.
constexpr int32_t SignatureIndex = 2;
constexpr int32_t IssuerIndex = 3;
constexpr int32_t ValidityIndex = 4;
constexpr int32_t SubjectIndex = 5;
constexpr int32_t PublicKeyInfoIndex = 6;
constexpr int32_t ExtensionsIndex = 7;

// The sample certificate with one element of its tbsCertificate replaced by the given encoding.
inline String SampleWithTbsElement(int32_t index, const String& hex) {
    kx::TDerNode root;
    root.SetDERCode(SampleCertificateHex);
    kx::TDerNode* tbs = root.GetChild(0);
    delete tbs->DeleteChild(index);
    tbs->InsertChild(index)->SetDERCode(hex);
    return root.GetDERCode();
}

// The encoding of one element of the tbsCertificate the certificate writes.
inline String TbsElement(const kx::TKX_X509Certificate& cert, int32_t index) {
    kx::TDerNode root;
    root.SetDERCode(cert.GetDERCode());
    return root.GetChild(0)->GetChild(index)->GetDERCode();
}

// The files of a folder with the given extension, in name order; none for a missing folder.
inline std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, const std::string& extension) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

using kxtest::FromHex;
using kxtest::ToHex;

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

struct PKeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyFree>;

// OpenSSL's reading of a DER certificate; null unless it takes every octet.
inline X509Ptr ReadX509(const std::vector<uint8_t>& der) {
    const unsigned char* p = der.data();
    X509Ptr x(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (x && p != der.data() + der.size()) x.reset();
    return x;
}

inline String ObjectText(const ASN1_OBJECT* object) {
    char text[256];
    const int length = OBJ_obj2txt(text, sizeof text, object, 1);
    return length < 0 ? String() : String(text, static_cast<size_t>(length));
}

// The content octets of an OpenSSL ASN.1 string (times and names keep their raw octets).
inline String Content(const ASN1_STRING* s) {
    return String(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), static_cast<size_t>(ASN1_STRING_length(s)));
}

// The content octets of an INTEGER as DER writes them, sign octet included, in hex.
inline String IntegerContentHex(const ASN1_INTEGER* value) {
    unsigned char* der = nullptr;
    const int length = i2d_ASN1_INTEGER(value, &der);
    const unsigned char* p = der;
    long contentLength = 0;
    int tag = 0, cls = 0;
    ASN1_get_object(&p, &contentLength, &tag, &cls, length);
    const String hex = ToHex(p, static_cast<size_t>(contentLength));
    OPENSSL_free(der);
    return hex;
}

// A name value as the certificate reads it: BMPString and UniversalString as UTF-8, every other
// string type as its octets.
inline String NameValueText(const ASN1_STRING* value) {
    const int type = ASN1_STRING_type(value);
    if (type != V_ASN1_BMPSTRING && type != V_ASN1_UNIVERSALSTRING) return Content(value);
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    String text = length < 0 ? String() : String(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
    OPENSSL_free(utf8);
    return text;
}

// A name as the certificate reads it: one line per attribute, in order.
inline std::vector<String> NameLines(const X509_NAME* name) {
    std::vector<String> result;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        result.push_back(ObjectText(X509_NAME_ENTRY_get_object(entry)) + "=" +
                         NameValueText(X509_NAME_ENTRY_get_data(entry)));
    }
    return result;
}

inline std::vector<String> Lines(vcl::TStrings* list) {
    std::vector<String> result;
    for (int i = 0; i < list->GetCount(); ++i) result.push_back(list->Get(i));
    return result;
}

// An RSA key made by OpenSSL, and its public key as the bits of a SubjectPublicKeyInfo.
inline PKey NewRSAKey(unsigned bits) { return PKey(EVP_RSA_gen(bits)); }

inline String PublicKeyBits(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    kx::TDerNode info;
    info.LoadFromBuffer(der, length);
    OPENSSL_free(der);
    return info.GetChild(1)->GetBitVal();
}

// A public-key component that signs with an OpenSSL key (PKCS #1 v1.5, SHA-256 unless told
// otherwise), so that the certificate's signing path can be checked end to end by OpenSSL's own
// verification, and certificates can be signed for the kit to verify.
class TOpenSSLSigner : public kx::TKX_AsymCryptography {
public:
    TOpenSSLSigner(vcl::TComponent* AOwner, EVP_PKEY* Key, const EVP_MD* Digest = EVP_sha256(),
                   const char* SignatureOID = OIDSHA256WithRSA)
        : TKX_AsymCryptography(AOwner), FKey(Key), FDigest(Digest) {
        StoreObjectID(OIDRSAEncryption);
        SetSignatureAlgorithm(SignatureOID);
        SetPublicKeyBitValue(PublicKeyBits(Key));
        SetPrivateKeyBitValue("00");  // marks the component ready to sign; the key itself is FKey
    }

    uint32_t GetKeyMinByteLen() override { return 1; }
    uint32_t GetKeyMaxByteLen() override { return 512; }
    int32_t GetPublicKeyByteLen() override { return EVP_PKEY_get_size(FKey); }
    int32_t GetPrivateKeyByteLen() override { return EVP_PKEY_get_size(FKey); }
    using TKX_Component::StoreObjectID;

protected:
    void DoEncrypt(void*, uint32_t) override { Error("not used"); }
    void DoDecrypt(void*, uint32_t) override { Error("not used"); }
    void DoGenKeys(uint32_t) override { Error("not used"); }
    void DoLoadKeys(const String&) override { Error("not used"); }
    void DoSaveKeys(const String&) override { Error("not used"); }
    void DoVerify(const void*, uint32_t, const void*, uint32_t, String&, String&) override { Error("not used"); }
    uint32_t PieceGranule(bool) override { return 1; }
    void StartPieces(bool) override {}
    TPiece DoPiece(uint8_t*, uint32_t, uint64_t, bool, vcl::TMemoryStream*) override { Error("not used"); }
    void DoSignDigested(const TDigestFeed&) override { Error("not used"); }
    void DoVerifyDigested(const TDigestFeed&, const void*, uint32_t, String&, String&) override { Error("not used"); }

    void DoSign(const void* Data, uint32_t Size) override {
        std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        size_t length = 0;
        ASSERT_EQ(EVP_DigestSignInit(ctx.get(), nullptr, FDigest, nullptr, FKey), 1);
        ASSERT_EQ(EVP_DigestSign(ctx.get(), nullptr, &length, static_cast<const unsigned char*>(Data), Size), 1);
        std::vector<unsigned char> signature(length);
        ASSERT_EQ(EVP_DigestSign(ctx.get(), signature.data(), &length, static_cast<const unsigned char*>(Data), Size),
                  1);
        FSignatureValue->Clear();
        FSignatureValue->Write(signature.data(), static_cast<int32_t>(length));
    }

private:
    EVP_PKEY* FKey;
    const EVP_MD* FDigest;
};

inline std::string TempFile(const std::string& name) {
    return kxtest::TempPath("x509_" + name);
}

}  // namespace x509test
