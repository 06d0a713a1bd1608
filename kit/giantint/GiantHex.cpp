// Giants to and from hexadecimal text, most significant byte first.
#include "GiantDigits.h"
#include "KXGtMath.h"
#include "KXUtils.h"

namespace kx {

using namespace giant;

void GiantIntToHex(GiantInt g, bool LeadingZero, String& out) {
    out.clear();
    if (g == nullptr || g->sign <= 0 || iszero(g)) return;
    // Whole digits are written, so the top digit's leading zero bytes appear too.
    out = BytesToHexStr(g->digits, 4 * used(g), true);
    if (LeadingZero && out.compare(0, 2, "00") != 0) out.insert(0, "00");
}

void HexToGiantInt(const String& text, GiantInt g) {
    const int32_t bytes = HexStrNeedBytes(text);
    if (bytes > MaxBytes) throw EGiantIntError("Assignment overflow in HexToGiantInt");
    clearg(g);
    if (text.empty()) return;
    try {
        HexStrToBytes(text, g->digits, true);
    } catch (...) {
        // A bad digit must not leave decoded bytes behind a zero sign.
        clearg(g);
        throw;
    }
    g->sign = (bytes + 3) / 4;
    justg(g);
}

}  // namespace kx
