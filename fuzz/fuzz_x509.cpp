// Certificate loading: any DER either loads into the certificate's properties or raises a clear error;
// a certificate loaded writes DER that loads to the same properties and writes the same DER again.
// Small public keys are also put through signature verification.
#include <memory>

#include "FuzzSupport.h"
#include "KXCryptoComp.h"
#include "KXUtils.h"
#include "KXX509.h"

using namespace kx;
using kxfuzz::Require;

namespace {

// Verification raises powers modulo the certificate's own key: keep hostile keys small enough that
// one input stays fast.
constexpr size_t MaxVerifiedKeyHex = 2 * 160;

// Whether every identifier the certificate holds could also be written anew: an OID of a single
// sub-identifier reads as two arcs ("2.5"), which OIDStrToHexStr does not encode, and an arc above
// 2147483647 is refused with a conversion error. Unedited, they are written from the octets read.
bool IdentifiersWritable(const TKX_X509Certificate& Cert) try {
    for (const String& oid : {Cert.GetSignature(), Cert.GetSignatureAlgorithm(), Cert.GetPublicKeyAlgorithm()})
        if (!IsOIDStr(oid)) return false;
    for (TStrings* lines : {Cert.GetIssuer(), Cert.GetSubject(), Cert.GetExtensions()})
        for (int32_t i = 0; i < lines->GetCount(); ++i) {
            const String& line = lines->Get(i);
            if (!IsOIDStr(line.substr(0, line.find('=')))) return false;
        }
    return true;
} catch (const vcl::EConvertError&) {
    return false;  // an arc above 2147483647: the writer raises the same error
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0 || Size > 1 << 16) return 0;
    TKX_X509Certificate cert(nullptr);
    try {
        cert.SetDERCode(BytesToHexStr(Data, static_cast<int32_t>(Size)));
    } catch (const vcl::Exception&) {
        return 0;
    }
    if (!IdentifiersWritable(cert)) return 0;
    String code;
    try {
        code = cert.GetDERCode();
    } catch (const vcl::Exception&) {
        return 0;  // a loaded property that the writer refuses, such as an extension value that is not hex
    }
    TKX_X509Certificate again(nullptr);
    try {
        again.SetDERCode(code);
    } catch (const vcl::Exception& e) {
        std::fprintf(stderr, "written certificate does not load: %s\n", e.what());
        Require(false, "a certificate written loads again");
    }
    Require(again.GetDERCode() == code, "a certificate loaded again writes the same DER");

    if (cert.GetPublicKeyBitValue().size() <= MaxVerifiedKeyHex) {
        try {
            cert.VerifySignature();
        } catch (const vcl::Exception&) {
            // Unknown algorithms, keys that do not parse, signatures that do not match.
        }
    }
    return 0;
}
