// Certificate round trip: a certificate loaded from any DER writes DER that loads again and writes the
// same octets a second time; and OpenSSL, which reads the input, reads what the kit wrote with the
// same issuer and subject.
//
// Run with KX_FUZZ_CERT_EXACT_OCTETS=1 in the environment (off by default), the first write must also
// give back the input itself, octet for octet: the promise of a certificate that keeps every octet it
// read.
#include <cstdlib>
#include <cstring>

#include "FuzzOpenSSL.h"
#include "FuzzSupport.h"
#include "KXUtils.h"
#include "KXX509.h"

using namespace kx;
using kxfuzz::Require;

namespace {

bool ExactOctets = false;  // from the environment, once: the first write must equal the input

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
    String code;
    try {
        code = cert.GetDERCode();
    } catch (const vcl::Exception&) {
        return 0;  // a loaded property the writer refuses, such as an extension value that is not hex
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

    const kxfuzz::X509Ptr before = kxfuzz::ReadX509(HexStrToStr(input));
    if (!before) return 0;
    const kxfuzz::X509Ptr after = kxfuzz::ReadX509(HexStrToStr(code));
    Require(after != nullptr, "OpenSSL reads what the kit wrote from a certificate it reads");
    Require(kxfuzz::NameDER(X509_get_issuer_name(after.get())) == kxfuzz::NameDER(X509_get_issuer_name(before.get())),
            "OpenSSL reads the issuer the kit read");
    Require(kxfuzz::NameDER(X509_get_subject_name(after.get())) ==
                kxfuzz::NameDER(X509_get_subject_name(before.get())),
            "OpenSSL reads the subject the kit read");
    return 0;
}
