/*
 * Converts RSA numbers given as hex text to and from hex DER built with TDerNode: the key bit
 * value (a SEQUENCE of modulus and exponent), the PKCS #1 key pair, and the outer structures of
 * key files. Every number written passes through MinimalIntegerHex first. The writers add INTEGER
 * children to a root in a fixed order and return GetDERCode. The readers load the text with
 * SetDERCode and take children by position. The key-pair writer also derives the CRT values with
 * giant arithmetic on a TGiantTemps pool.
 */
#include "RSAKeyCoding.h"

#include "GiantHolders.h"
#include "KXDER.h"
#include "KXGtMath.h"
#include "KXUtils.h"
#include "ObjectIDs.h"

namespace kx {

// Example: "ABC" becomes "0ABC", octets 0Ah BCh; "0080" gives octets 00h 80h, is stripped to 80h,
// then gets 00h back for its top bit, so it returns "0080".
String MinimalIntegerHex(const String& NumberHex) {
    if (NumberHex.empty()) return NumberHex;
    // A number's odd digit count pads at the front, unlike HexStrToStr's trailing pad.
    String octets = HexStrToStr(NumberHex.size() % 2 != 0 ? "0" + NumberHex : NumberHex);
    const size_t first = octets.find_first_not_of('\0');
    // An all-zero number, such as "000", keeps one 00h octet, which is zero's INTEGER content.
    if (first == String::npos) return "00";
    octets.erase(0, first);
    // A set top bit would read as a negative number.
    if ((static_cast<uint8_t>(octets[0]) & 0x80) != 0) octets.insert(0, 1, '\0');
    return StrToHexStr(octets);
}

String RSAKeyToBitStr(const String& ModulusHex, const String& ExponentHex) {
    // If only one number is empty, the SEQUENCE is still written, with an INTEGER that has no
    // content in that place.
    if (ModulusHex.empty() && ExponentHex.empty()) return String();
    TDerNode root;
    root.AddChild()->SetIntVal(MinimalIntegerHex(ModulusHex));
    root.AddChild()->SetIntVal(MinimalIntegerHex(ExponentHex));
    return root.GetDERCode();
}

namespace {

bool IsUniversal(const TDerNode* Node, int32_t Tag) {
    return Node->GetTagClass() == kx::DerClassUniversal && Node->GetTag() == Tag;
}

// SubjectPublicKeyInfo: an AlgorithmIdentifier SEQUENCE, then the key in a BIT STRING.
bool IsPublicKeyInfo(const TDerNode& Root) {
    // The count is checked before GetChild, so both children exist when they are read.
    return Root.GetChildCount() == 2 && IsUniversal(Root.GetChild(0), DerTagSequence) &&
           Root.GetChild(0)->GetConstructed() && IsUniversal(Root.GetChild(1), DerTagBitString);
}

}  // namespace

void BitStrToRSAKey(const String& BitStr, String& ModulusHex, String& ExponentHex) {
    ModulusHex.clear();
    ExponentHex.clear();
    if (BitStr.empty()) return;
    TDerNode root;
    root.SetDERCode(BitStr);
    // The BIT STRING's value is itself the DER of the key bit value, so the root is reloaded from
    // it and then read like a bare key.
    if (IsPublicKeyInfo(root)) root.SetDERCode(root.GetChild(1)->GetBitVal());
    ModulusHex = root.GetChild(0)->GetIntVal();
    ExponentHex = root.GetChild(1)->GetIntVal();
}

String RSAKeyOfKeyFile(const String& DER, TRSAKeyFileKind& Kind) {
    // KeyPair is the default, so empty input, and any structure not matched below, reports KeyPair
    // and comes back unchanged.
    Kind = TRSAKeyFileKind::KeyPair;
    if (DER.empty()) return DER;
    TDerNode root;
    root.SetDERCode(DER);
    // The second child's tag, BIT STRING here and OCTET STRING below, keeps this test apart from
    // the EncryptedPrivateKeyInfo one.
    if (IsPublicKeyInfo(root)) {
        Kind = TRSAKeyFileKind::PublicKey;
        return root.GetChild(1)->GetBitVal();
    }
    const int32_t count = root.GetChildCount();
    // EncryptedPrivateKeyInfo: the encryption AlgorithmIdentifier, then the encrypted OCTET STRING.
    if (count == 2 && IsUniversal(root.GetChild(0), DerTagSequence) &&
        IsUniversal(root.GetChild(1), DerTagOctetString)) {
        Kind = TRSAKeyFileKind::Encrypted;
        return String();
    }
    // PrivateKeyInfo: version, AlgorithmIdentifier, the algorithm's key in an OCTET STRING, then
    // optional attributes.
    if (count < 3 || !IsUniversal(root.GetChild(1), DerTagSequence) || root.GetChild(1)->GetChildCount() == 0 ||
        !IsUniversal(root.GetChild(2), DerTagOctetString))
        return DER;
    // Child 0 of the AlgorithmIdentifier exists because the test above refused a SEQUENCE without
    // children.
    if (root.GetChild(1)->GetChild(0)->GetOIDVal() != OIDRSAEncryption) {
        Kind = TRSAKeyFileKind::OtherAlgorithm;
        return String();
    }
    // The OCTET STRING's content is the RSAPrivateKey DER.
    return root.GetChild(2)->GetOctVal();
}

namespace {

// The hex of a giant, as an INTEGER's minimal content.
String GiantHex(GiantInt g) {
    String hex;
    GiantIntToHex(g, false, hex);
    // An empty conversion is taken as zero, so the INTEGER still gets one content octet.
    return MinimalIntegerHex(hex.empty() ? String("00") : hex);
}

// d mod (prime - 1), the exponent of one CRT half.
String CRTExponentHex(GiantInt d, GiantInt prime, TGiantTemps& temps) {
    GiantInt primeLess1 = temps.Take();
    GiantInt result = temps.Take();
    gtog(prime, primeLess1);
    iaddg(-1, primeLess1);
    gtog(d, result);
    // Example: d = 23, p = 11 gives primeLess1 = 10 and result = 23 mod 10 = 3.
    modg(primeLess1, result);
    return GiantHex(result);
}

}  // namespace

String RSAKeyPairToBitStr(const String& NHex, const String& EHex, const String& DHex, const String& PHex,
                          const String& QHex) {
    if (NHex.empty() && EHex.empty() && DHex.empty() && PHex.empty() && QHex.empty()) return String();
    TDerNode root;
    // Version 0 comes first, so n to q sit at elements 1 to 5, where BitStrToRSAKeyPair looks for
    // them.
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
    // The guards test the hex texts, not the giants, so 6 to 9 elements come out, depending on
    // which numbers are given.
    if (!DHex.empty() && !PHex.empty()) root.AddChild()->SetIntVal(CRTExponentHex(d, p, temps));
    if (!DHex.empty() && !QHex.empty()) root.AddChild()->SetIntVal(CRTExponentHex(d, q, temps));
    if (!PHex.empty() && !QHex.empty()) {
        GiantInt coefficient = temps.Take();
        gtog(q, coefficient);
        // Example: p = 11, q = 3 leaves 4 in coefficient, since 3 × 4 = 12 = 1 mod 11.
        invmodg(p, coefficient);
        root.AddChild()->SetIntVal(GiantHex(coefficient));
    }
    return root.GetDERCode();
}

void BitStrToRSAKeyPair(const String& BitStr, String& NHex, String& EHex, String& DHex, String& PHex,
                        String& QHex) {
    // The outputs are cleared first, so empty input leaves all five empty.
    for (String* number : {&NHex, &EHex, &DHex, &PHex, &QHex}) number->clear();
    if (BitStr.empty()) return;
    TDerNode root;
    root.SetDERCode(BitStr);
    // Index 1 skips the version. CRT elements past 5 are not read.
    int32_t index = 1;
    for (String* number : {&NHex, &EHex, &DHex, &PHex, &QHex}) *number = root.GetChild(index++)->GetIntVal();
}

}  // namespace kx
