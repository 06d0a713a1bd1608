// Giants to and from hexadecimal text, most significant byte first.
#include <vector>

#include "GiantDigits.h"
#include "KXGtMath.h"
#include "KXUtils.h"
#include "SecureRandom.h"

namespace kx {

using namespace giant;

// The text passes through a byte buffer that gtopb and pbtog fill from the digits' values, never
// from their memory, so the same giant gives the same text on any host. Private numbers pass this
// way too: the buffer is wiped.

void GiantIntToHex(GiantInt g, bool LeadingZero, String& out) {
    out.clear();
    if (g == nullptr || g->sign <= 0 || iszero(g)) return;
    // Whole digits are written, so the top digit's leading zero bytes appear too.
    std::vector<uint8_t> bytes(static_cast<size_t>(4 * used(g)));
    gtopb(g, bytes.data(), static_cast<int32_t>(bytes.size()), true);
    out = BytesToHexStr(bytes.data(), static_cast<int32_t>(bytes.size()));
    vcl::SecureWipe(bytes);
    if (LeadingZero && out.compare(0, 2, "00") != 0) out.insert(0, "00");
}

void HexToGiantInt(const String& text, GiantInt g) {
    const int32_t count = HexStrNeedBytes(text);
    if (count > MaxBytes) throw EGiantIntError("Assignment overflow in HexToGiantInt");
    // A bad digit leaves the giant zero.
    clearg(g);
    if (text.empty()) return;
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    try {
        HexStrToBytes(text, bytes.data(), true);  // least significant byte first; an odd count gains a leading 0
    } catch (...) {
        vcl::SecureWipe(bytes);
        throw;
    }
    pbtog(bytes.data(), count, g, false);
    vcl::SecureWipe(bytes);
}

}  // namespace kx
