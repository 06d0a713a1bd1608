#include "RSAKeyCoding.h"

#include "GiantHolders.h"
#include "KXDER.h"
#include "KXGtMath.h"
#include "KXUtils.h"

namespace kx {

String MinimalIntegerHex(const String& NumberHex) {
    if (NumberHex.empty()) return NumberHex;
    // A number's odd digit count pads at the front, unlike HexStrToStr's trailing pad.
    String octets = HexStrToStr(NumberHex.size() % 2 != 0 ? "0" + NumberHex : NumberHex);
    const size_t first = octets.find_first_not_of('\0');
    if (first == String::npos) return "00";
    octets.erase(0, first);
    // A set top bit would read as a negative number.
    if ((static_cast<uint8_t>(octets[0]) & 0x80) != 0) octets.insert(0, 1, '\0');
    return StrToHexStr(octets);
}

String RSAKeyToBitStr(const String& ModulusHex, const String& ExponentHex) {
    if (ModulusHex.empty() && ExponentHex.empty()) return String();
    TDerNode root;
    root.AddChild()->SetIntVal(MinimalIntegerHex(ModulusHex));
    root.AddChild()->SetIntVal(MinimalIntegerHex(ExponentHex));
    return root.GetDERCode();
}

void BitStrToRSAKey(const String& BitStr, String& ModulusHex, String& ExponentHex) {
    ModulusHex.clear();
    ExponentHex.clear();
    if (BitStr.empty()) return;
    TDerNode root;
    root.SetDERCode(BitStr);
    ModulusHex = root.GetChild(0)->GetIntVal();
    ExponentHex = root.GetChild(1)->GetIntVal();
}

namespace {

// The hex of a giant, as an INTEGER's minimal content.
String GiantHex(GiantInt g) {
    String hex;
    GiantIntToHex(g, false, hex);
    return MinimalIntegerHex(hex.empty() ? String("00") : hex);
}

// d mod (prime - 1), the exponent of one CRT half.
String CRTExponentHex(GiantInt d, GiantInt prime, TGiantTemps& temps) {
    GiantInt primeLess1 = temps.Take();
    GiantInt result = temps.Take();
    gtog(prime, primeLess1);
    iaddg(-1, primeLess1);
    gtog(d, result);
    modg(primeLess1, result);
    return GiantHex(result);
}

}  // namespace

String RSAKeyPairToBitStr(const String& NHex, const String& EHex, const String& DHex, const String& PHex,
                          const String& QHex) {
    if (NHex.empty() && EHex.empty() && DHex.empty() && PHex.empty() && QHex.empty()) return String();
    TDerNode root;
    root.AddChild()->SetIntVal("00");
    for (const String* number : {&NHex, &EHex, &DHex, &PHex, &QHex})
        root.AddChild()->SetIntVal(MinimalIntegerHex(*number));

    TGiantTemps temps;
    GiantInt d = temps.Take();
    GiantInt p = temps.Take();
    GiantInt q = temps.Take();
    HexToGiantInt(DHex, d);
    HexToGiantInt(PHex, p);
    HexToGiantInt(QHex, q);
    if (!DHex.empty() && !PHex.empty()) root.AddChild()->SetIntVal(CRTExponentHex(d, p, temps));
    if (!DHex.empty() && !QHex.empty()) root.AddChild()->SetIntVal(CRTExponentHex(d, q, temps));
    if (!PHex.empty() && !QHex.empty()) {
        GiantInt coefficient = temps.Take();
        gtog(q, coefficient);
        invmodg(p, coefficient);
        root.AddChild()->SetIntVal(GiantHex(coefficient));
    }
    return root.GetDERCode();
}

void BitStrToRSAKeyPair(const String& BitStr, String& NHex, String& EHex, String& DHex, String& PHex,
                        String& QHex) {
    for (String* number : {&NHex, &EHex, &DHex, &PHex, &QHex}) number->clear();
    if (BitStr.empty()) return;
    TDerNode root;
    root.SetDERCode(BitStr);
    int32_t index = 1;
    for (String* number : {&NHex, &EHex, &DHex, &PHex, &QHex}) *number = root.GetChild(index++)->GetIntVal();
}

}  // namespace kx
