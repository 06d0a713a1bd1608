#include "RSACryptography.h"

#include <algorithm>

#include "KXDER.h"
#include "KXUtils.h"
#include "ObjectIDs.h"
#include "SecureRandom.h"

namespace kx {

namespace {

// The PEM titles of the key files import reads: PKCS #1, PKCS #8 and SubjectPublicKeyInfo.
constexpr const char* KeyFilePEMTitles[] = {sRSAKeyPairPEMTitle, "PRIVATE KEY", "PUBLIC KEY"};

// A traditional PEM key with a "Proc-Type: 4,ENCRYPTED" header, or a PKCS #8 "ENCRYPTED PRIVATE KEY".
bool IsEncryptedPEMFile(const String& FileName) {
    vcl::TStringList lines;
    lines.LoadFromFile(FileName);
    for (int i = 0; i < lines.GetCount(); ++i) {
        const String line = lines.Get(i);
        if ((line.rfind("Proc-Type:", 0) == 0 && line.find("ENCRYPTED") != String::npos) ||
            line.find("-----BEGIN ENCRYPTED PRIVATE KEY-----") != String::npos)
            return true;
    }
    return false;
}

}  // namespace

VCL_DEFINE_CLASS(TKX_RSACryptography) {
    using T = TKX_RSACryptography;
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_RSACryptography", &TKX_AsymCryptography::StaticClassInfo())
            .Creatable()
            .Str("KeyDHexStr", &T::GetKeyDHexStr, &T::SetKeyDHexStr)
            .StoredIf(false)
            .Str("KeyEHexStr", &T::GetKeyEHexStr, &T::SetKeyEHexStr)
            .StoredIf(false)
            .Str("KeyNPubHexStr", &T::GetKeyNPubHexStr, &T::SetKeyNPubHexStr)
            .StoredIf(false)
            .Str("KeyNPrivHexStr", &T::GetKeyNPrivHexStr, &T::SetKeyNPrivHexStr)
            .StoredIf(false)
            .Str("PrimePHexStr", &T::GetPrimeP, &T::SetPrimeP)
            .Str("PrimeQHexStr", &T::GetPrimeQ, &T::SetPrimeQ)
            .Enumeration("EncryptionScheme", &T::GetEncryptionScheme, &T::SetEncryptionScheme,
                         {"esPkcs1", "esOaep", "esPlain"}, esPkcs1)
            .Str("EncodingParam", &T::GetEncodingParam, &T::SetEncodingParam)
            .Str("SeedHexStr", &T::GetSeedHexStr, &T::SetSeedHexStr)
            .Integer("SmallPublicExp", &T::GetSmallPublicExp, &T::SetSmallPublicExp, 0)
            .Component<TKX_PrimeGenerator>("PrimeGenerator", &T::GetPrimeGenerator, &T::SetPrimeGenerator)
            .Event<TNotifyEvent>("OnChangeSeed", &T::GetOnChangeSeed, &T::SetOnChangeSeed)
            .Event<TNotifyEvent>("OnChangeScheme", &T::GetOnChangeScheme, &T::SetOnChangeScheme)
            .Event<TNotifyEvent>("OnChangeEncodingParam", &T::GetOnChangeEncodingParam,
                                 &T::SetOnChangeEncodingParam)
            .Event<TNotifyEvent>("OnChangeSmallPubExp", &T::GetOnChangeSmallPubExp, &T::SetOnChangeSmallPubExp);
    return info;
}

TKX_RSACryptography::TKX_RSACryptography(TComponent* AOwner)
    : TKX_AsymCryptography(AOwner),
      FKeyD(MakeGiantInt()),
      FKeyE(MakeGiantInt()),
      FKeyNPub(MakeGiantInt()),
      FKeyNPriv(MakeGiantInt()),
      FPrimeP(MakeGiantInt()),
      FPrimeQ(MakeGiantInt()),
      FSignatureNumber(MakeGiantInt()) {
    GetAbout()->SetProductName("RSA cryptography");
    StoreObjectID(OIDRSAEncryption);
    TStrings* map = GetSigningDigestMap();
    for (const TDigestSignatureOIDs& pair : RSASigningDigests) map->Add(String(pair.digest) + "=" + pair.signature);
    SetSignatureAlgorithm(OIDSHA1WithRSA);
}

TKX_RSACryptography::~TKX_RSACryptography() { vcl::SecureWipe(FSeed); }

// ---- Keys as numbers --------------------------------------------------------------------------------

void TKX_RSACryptography::AssignPublicKey(const String& ModulusHex, const String& ExponentHex) {
    SetPublicKeyBitValue(RSAKeyToBitStr(ModulusHex, ExponentHex));
}

void TKX_RSACryptography::AssignPrivateKey(const String& ModulusHex, const String& ExponentHex) {
    SetPrivateKeyBitValue(RSAKeyToBitStr(ModulusHex, ExponentHex));
}

void TKX_RSACryptography::AssignPrimes(const String& PHex, const String& QHex) {
    HexToGiantInt(PHex, FPrimeP.get());
    HexToGiantInt(QHex, FPrimeQ.get());
    KeyNumbersChanged();
}

void TKX_RSACryptography::ExtractPublicKey(String& ModulusHex, String& ExponentHex) const {
    BitStrToRSAKey(GetPublicKeyBitValue(), ModulusHex, ExponentHex);
}

void TKX_RSACryptography::ExtractPrivateKey(String& ModulusHex, String& ExponentHex) const {
    BitStrToRSAKey(GetPrivateKeyBitValue(), ModulusHex, ExponentHex);
}

void TKX_RSACryptography::DoChangePublicKey() {
    String modulus, exponent;
    BitStrToRSAKey(GetPublicKeyBitValue(), modulus, exponent);
    HexToGiantInt(modulus, FKeyNPub.get());
    HexToGiantInt(exponent, FKeyE.get());
    KeyNumbersChanged();
    TKX_AsymCryptography::DoChangePublicKey();
}

void TKX_RSACryptography::DoChangePrivateKey() {
    String modulus, exponent;
    BitStrToRSAKey(GetPrivateKeyBitValue(), modulus, exponent);
    HexToGiantInt(modulus, FKeyNPriv.get());
    HexToGiantInt(exponent, FKeyD.get());
    KeyNumbersChanged();
    TKX_AsymCryptography::DoChangePrivateKey();
}

bool TKX_RSACryptography::CalcKeyPair() {
    KeyNumbersChanged();
    gtog(FPrimeP.get(), FKeyNPub.get());
    mulg(FPrimeQ.get(), FKeyNPub.get());
    gtog(FKeyNPub.get(), FKeyNPriv.get());
    TGiantTemps temps;
    GiantInt phi = temps.Take();
    GiantInt qLess1 = temps.Take();
    gtog(FPrimeP.get(), phi);
    iaddg(-1, phi);
    gtog(FPrimeQ.get(), qLess1);
    iaddg(-1, qLess1);
    mulg(qLess1, phi);
    gtog(FKeyE.get(), FKeyD.get());
    return invmodg(phi, FKeyD.get());
}

bool TKX_RSACryptography::TestKeyPair() {
    // Without both moduli there is nothing to test (and nothing to reduce by).
    if (iszero(FKeyNPub.get()) || bitlen(FKeyNPriv.get()) < 2) return false;
    TGiantTemps temps;
    GiantInt message = temps.Take();
    GiantInt roundTrip = temps.Take();
    randg(message, bitlen(FKeyNPriv.get()) - 1, false, false);
    gtog(message, roundTrip);
    powermodg(roundTrip, FKeyE.get(), FKeyNPub.get());
    powermodg(roundTrip, FKeyD.get(), FKeyNPriv.get());
    return compg(message, roundTrip) == 0;
}

// ---- Key generation and the key text file ---------------------------------------------------------

void TKX_RSACryptography::DoGenKeys(uint32_t KeyByteLen) {
    if (FPrimeGenerator == nullptr) Error(sRSAMustHavePrimeGen);
    if (KeyByteLen == 0 || KeyByteLen > GetKeyMaxByteLen())
        Error(sRSAKeySizeOutOfRange, {KeyByteLen, GetKeyMaxByteLen()});
    // An even exponent shares the factor 2 with every (p-1)(q-1): the search would never end.
    if (FSmallPublicExp > 0 && FSmallPublicExp % 2 == 0) Error(sRSAEvenPublicExp, {FSmallPublicExp});

    const auto bits = static_cast<int32_t>(KeyByteLen * 8);
    const int32_t bitsP = (bits + 1) >> 1;
    const int32_t bitsQ = bits - bitsP;
    if (FSmallPublicExp > 0)
        itog(FSmallPublicExp, FKeyE.get());
    else
        FPrimeGenerator->GeneratePrime(FKeyE.get(), bits);
    KeyNumbersChanged();  // the primes change below, before CalcKeyPair; a failed search leaves no stale halves
    do {
        FPrimeGenerator->GeneratePrime(FPrimeP.get(), bitsP);
        FPrimeGenerator->GeneratePrime(FPrimeQ.get(), bitsQ);
    } while (!CalcKeyPair());

    String modulus, publicExponent, privateExponent;
    GiantIntToHex(FKeyNPub.get(), true, modulus);
    GiantIntToHex(FKeyE.get(), false, publicExponent);
    GiantIntToHex(FKeyD.get(), false, privateExponent);
    AssignPublicKey(modulus, publicExponent);
    AssignPrivateKey(modulus, privateExponent);
}

void TKX_RSACryptography::DoLoadKeys(const String& FileName) {
    vcl::TStringList lines;
    lines.LoadFromFile(FileName);
    String publicModulus = lines.GetValue("n");
    String privateModulus = publicModulus;
    if (publicModulus.empty()) {
        publicModulus = lines.GetValue("npub");
        privateModulus = lines.GetValue("npriv");
    }
    AssignPublicKey(publicModulus, lines.GetValue("e"));
    AssignPrivateKey(privateModulus, lines.GetValue("d"));
}

void TKX_RSACryptography::DoSaveKeys(const String& FileName) {
    String publicModulus, publicExponent, privateModulus, privateExponent;
    ExtractPublicKey(publicModulus, publicExponent);
    ExtractPrivateKey(privateModulus, privateExponent);
    std::vector<TKeyLine> lines;
    lines.reserve(4);
    lines.push_back({"npub", std::move(publicModulus)});
    lines.push_back({"npriv", std::move(privateModulus)});
    lines.push_back({"d", std::move(privateExponent)});
    lines.push_back({"e", std::move(publicExponent)});
    SaveKeyLines(FileName, lines);
}

// ---- Key-pair files ---------------------------------------------------------------------------------

String TKX_RSACryptography::KeyPairBitStr() {
    if (iszero(FKeyNPub.get()) && iszero(FKeyNPriv.get())) Error(sRSANoKeyPair, {GetName()});
    // As numbers: the same modulus may be written with and without a leading zero octet.
    if (compg(FKeyNPub.get(), FKeyNPriv.get()) != 0) Error(sRSAKeyPairModuliDiffer, {GetName()});
    return RSAKeyPairToBitStr(GetKeyNPubHexStr(), GetKeyEHexStr(), GetKeyDHexStr(), GetPrimeP(), GetPrimeQ());
}

void TKX_RSACryptography::ImportKeyPair(const String& DER, const String& FileName) {
    TRSAKeyFileKind kind;
    const String key = RSAKeyOfKeyFile(DER, kind);
    if (kind == TRSAKeyFileKind::Encrypted) Error(sRSAEncryptedKeyFile, {FileName});
    if (kind == TRSAKeyFileKind::OtherAlgorithm) Error(sRSAKeyPairImportPEMError, {FileName});
    if (kind == TRSAKeyFileKind::PublicKey) {
        String n, e;
        BitStrToRSAKey(key, n, e);
        AssignPublicKey(n, e);
        return;
    }
    String n, e, d, p, q;
    BitStrToRSAKeyPair(key, n, e, d, p, q);
    AssignPrimes(p, q);
    AssignPrivateKey(n, d);
    AssignPublicKey(n, e);
}

void TKX_RSACryptography::ExportKeyPairToDER(const String& FileName) { SaveDERToSecretFile(FileName, KeyPairBitStr()); }

void TKX_RSACryptography::ImportKeyPairFromDER(const String& FileName) {
    ImportKeyPair(LoadDERFromFile(FileName), FileName);
}

void TKX_RSACryptography::ExportKeyPairToPEM(const String& FileName) {
    SaveDERToSecretPEMFile(FileName, sRSAKeyPairPEMTitle, KeyPairBitStr());
}

void TKX_RSACryptography::ImportKeyPairFromPEM(const String& FileName) {
    // Checked before decoding: the headers of an encrypted key are not Base64.
    if (IsEncryptedPEMFile(FileName)) Error(sRSAEncryptedKeyFile, {FileName});
    String title;
    const String text = LoadDERFromPEMFile(FileName, title);
    const bool known = std::any_of(std::begin(KeyFilePEMTitles), std::end(KeyFilePEMTitles),
                                   [&](const char* known) { return vcl::SameText(title, known); });
    if (!known) Error(sRSAKeyPairImportPEMError, {FileName});
    ImportKeyPair(text, FileName);
}

// ---- Limits -----------------------------------------------------------------------------------------

uint32_t TKX_RSACryptography::GetKeyMinByteLen() {
    switch (FEncryptionScheme) {
        case esPkcs1:
            return 12;
        case esOaep: {
            // Without a digest the OAEP overhead is unknown; OAEP itself refuses to run then.
            if (GetEncryptingDigest() == nullptr) return 0;
            const auto h = static_cast<uint32_t>(GetEncryptingDigest()->GetDigestByteLen());
            return ((h * 16 + 17) / 8) + 1;
        }
        case esPlain:
            break;
    }
    return 0;
}

namespace {

// Bytes of a modulus text once its leading zero octets are dropped.
int32_t ModulusByteLen(const String& ModulusHex) {
    size_t start = 0;
    while (ModulusHex.compare(start, 2, "00") == 0) start += 2;
    return static_cast<int32_t>((ModulusHex.size() - start) / 2);
}

}  // namespace

int32_t TKX_RSACryptography::GetPublicKeyByteLen() { return ModulusByteLen(GetKeyNPubHexStr()); }

int32_t TKX_RSACryptography::GetPrivateKeyByteLen() { return ModulusByteLen(GetKeyNPrivHexStr()); }

// ---- Key hex properties -------------------------------------------------------------------------------

String TKX_RSACryptography::KeyNumberHex(TKeyKind Kind, TKeyNumber Number) const {
    String modulus, exponent;
    BitStrToRSAKey(Kind == TKeyKind::Public ? GetPublicKeyBitValue() : GetPrivateKeyBitValue(), modulus, exponent);
    return Number == TKeyNumber::Modulus ? modulus : exponent;
}

void TKX_RSACryptography::SetKeyNumberHex(TKeyKind Kind, TKeyNumber Number, const String& Value) {
    String modulus, exponent;
    BitStrToRSAKey(Kind == TKeyKind::Public ? GetPublicKeyBitValue() : GetPrivateKeyBitValue(), modulus, exponent);
    String& current = Number == TKeyNumber::Modulus ? modulus : exponent;
    if (vcl::SameText(Value, current)) return;
    current = Value;
    if (Kind == TKeyKind::Public)
        AssignPublicKey(modulus, exponent);
    else
        AssignPrivateKey(modulus, exponent);
}

namespace {

String PrimeHex(GiantInt Prime) {
    String hex;
    GiantIntToHex(Prime, false, hex);
    return hex;
}

}  // namespace

String TKX_RSACryptography::GetPrimeP() const { return PrimeHex(FPrimeP.get()); }

void TKX_RSACryptography::SetPrimeP(const String& Value) {
    HexToGiantInt(Value, FPrimeP.get());
    KeyNumbersChanged();
}

String TKX_RSACryptography::GetPrimeQ() const { return PrimeHex(FPrimeQ.get()); }

void TKX_RSACryptography::SetPrimeQ(const String& Value) {
    HexToGiantInt(Value, FPrimeQ.get());
    KeyNumbersChanged();
}

// ---- Scheme parameters ----------------------------------------------------------------------------------

void TKX_RSACryptography::SetEncryptionScheme(TRSAEncryptionScheme Value) {
    if (Value == FEncryptionScheme) return;
    FEncryptionScheme = Value;
    Fire(FOnChangeScheme);
}

void TKX_RSACryptography::SetEncodingParam(const String& Value) {
    if (Value == FEncodingParam) return;
    FEncodingParam = Value;
    Fire(FOnChangeEncodingParam);
}

String TKX_RSACryptography::GetSeedHexStr() const {
    return BytesToHexStr(FSeed.data(), static_cast<int32_t>(FSeed.size()));
}

void TKX_RSACryptography::SetSeedHexStr(const String& Value) {
    if (vcl::SameText(Value, GetSeedHexStr())) return;
    const String octets = HexStrToStr(Value);  // raises for text that is not hex, before any change
    vcl::SecureWipe(FSeed);
    FSeed.assign(octets.begin(), octets.end());
    Fire(FOnChangeSeed);
}

void TKX_RSACryptography::SetSmallPublicExp(int32_t Value) {
    if (Value == FSmallPublicExp) return;
    FSmallPublicExp = Value;
    Fire(FOnChangeSmallPubExp);
}

// ---- Links ---------------------------------------------------------------------------------------------

bool TKX_RSACryptography::IsLinked(TComponent* AComponent) const {
    return AComponent == FPrimeGenerator || TKX_AsymCryptography::IsLinked(AComponent);
}

void TKX_RSACryptography::Notification(TComponent* AComponent, vcl::TOperation Operation) {
    TKX_AsymCryptography::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove && AComponent == FPrimeGenerator) FPrimeGenerator = nullptr;
}

// ---- Encryption schemes and signatures ------------------------------------------------------------------


}  // namespace kx
