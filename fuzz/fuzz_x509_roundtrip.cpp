// Certificate round trip: a certificate loaded from any DER writes DER that loads again and writes the
// same octets a second time.
//
// Run with KX_FUZZ_CERT_EXACT_OCTETS=1 in the environment (off by default), the first write must also
// give back the input itself, octet for octet: the promise of a certificate that keeps every octet it
// read.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "KXUtils.h"
#include "KXX509.h"

using namespace kx;
using kxfuzz::Require;

namespace {

bool ExactOctets = false;  // from the environment, once: the first write must equal the input

// Whether every identifier the certificate holds can be written: an OID of a single sub-identifier
// reads as two arcs ("2.5"), and OIDStrToHexStr wants three, so such a certificate loads but writes
// the identifier empty; an arc above 2147483647 is refused by the writer with a conversion error.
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* flag = std::getenv("KX_FUZZ_CERT_EXACT_OCTETS");
    ExactOctets = flag != nullptr && std::strcmp(flag, "1") == 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0 || Size > 1 << 16) return 0;
    const String input = BytesToHexStr(Data, static_cast<int32_t>(Size));
    TKX_X509Certificate cert(nullptr);
    try {
        cert.SetDERCode(input);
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
    if (ExactOctets) Require(code == input, "a certificate loaded writes the octets it was read from");

    TKX_X509Certificate again(nullptr);
    try {
        again.SetDERCode(code);
    } catch (const vcl::Exception& e) {
        std::fprintf(stderr, "written certificate does not load: %s\n", e.what());
        Require(false, "a certificate written loads again");
    }
    Require(again.GetDERCode() == code, "a certificate loaded again writes the same DER");
    return 0;
}
