// Certificate loading: any DER either loads into the certificate's properties or raises a clear error,
// and small public keys are put through signature verification. Writing back is fuzz_x509_roundtrip's.
#include "KXCryptoComp.h"
#include "KXUtils.h"
#include "KXX509.h"

using namespace kx;

namespace {

// Verification raises powers modulo the certificate's own key: keep hostile keys small enough that
// one input stays fast.
constexpr size_t MaxVerifiedKeyHex = 2 * 160;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0 || Size > 1 << 16) return 0;
    TKX_X509Certificate cert(nullptr);
    try {
        cert.SetDERCode(BytesToHexStr(Data, static_cast<int32_t>(Size)));
    } catch (const vcl::Exception&) {
        return 0;
    }
    if (cert.GetPublicKeyBitValue().size() <= MaxVerifiedKeyHex) {
        try {
            cert.VerifySignature();
        } catch (const vcl::Exception&) {
            // Unknown algorithms, keys that do not parse, signatures that do not match.
        }
    }
    return 0;
}
