/*
 * Keeps an asymmetric cryptography component's key texts, its two linked digests and its signing
 * digest map, and routes every signing and verifying call through them. Each entry point checks
 * readiness, fires the before event, calls DoSign or DoVerify (or their digested forms) and then
 * fires the after event; strings, hex strings and lines become one byte buffer first. A stream no
 * larger than FResultStreamMaxSize is copied into memory and takes the buffer path. A larger
 * stream is handed over as a feed that lends the linked digest this component's chunk size and
 * progress reporting while the digest reads it. The map holds digest=signature lines, and while a
 * signing digest is linked the signature algorithm is taken from the map.
 */
#include "KXAsymCryptography.h"

#include "KXDER.h"
#include "SecureRandom.h"
#include "KXUtils.h"

namespace kx {

VCL_DEFINE_CLASS(TKX_AsymCryptography) {
    using T = TKX_AsymCryptography;
    // Built on the first call and returned by reference afterwards; SigningDigestMap is registered
    // with a getter only.
    static const vcl::TClassInfo info =
        vcl::TClassBuilder<T>("TKX_AsymCryptography", &TKX_Cryptography::StaticClassInfo())
            .Str("PublicKeyBitValue", &T::GetPublicKeyBitValue, &T::SetPublicKeyBitValue)
            .Str("PrivateKeyBitValue", &T::GetPrivateKeyBitValue, &T::SetPrivateKeyBitValue)
            .Component<TKX_Digest>("EncryptingDigest", &T::GetEncryptingDigest, &T::SetEncryptingDigest)
            .Str("SignatureAlgorithm", &T::GetSignatureAlgorithm, &T::SetSignatureAlgorithm)
            .Component<TKX_Digest>("SigningDigest", &T::GetSigningDigest, &T::SetSigningDigest)
            .Strings("SigningDigestMap", &T::GetSigningDigestMap)
            .Event<TNotifyEvent>("OnChangePublicKey", &T::GetOnChangePublicKey, &T::SetOnChangePublicKey)
            .Event<TNotifyEvent>("OnChangePrivateKey", &T::GetOnChangePrivateKey, &T::SetOnChangePrivateKey)
            .Event<TSignEvent>("OnBeforeSign", &T::GetOnBeforeSign, &T::SetOnBeforeSign)
            .Event<TSignEvent>("OnAfterSign", &T::GetOnAfterSign, &T::SetOnAfterSign)
            .Event<TVerifyEvent>("OnBeforeVerify", &T::GetOnBeforeVerify, &T::SetOnBeforeVerify)
            .Event<TVerifyEvent>("OnAfterVerify", &T::GetOnAfterVerify, &T::SetOnAfterVerify);
    return info;
}

// The signature stream and the map are owned for the component's whole life, so their getters
// never return null.
TKX_AsymCryptography::TKX_AsymCryptography(TComponent* AOwner)
    : TKX_Cryptography(AOwner),
      FSignatureValue(std::make_unique<TMemoryStream>()),
      FSigningDigestMap(std::make_unique<TStringList>()) {}

TKX_AsymCryptography::~TKX_AsymCryptography() {
    // Only the private key text goes through SecureWipe; the public key is left as it is.
    vcl::SecureWipe(FPrivateKeyBitValue);
}

// ---- Keys ---------------------------------------------------------------------------------------

void TKX_AsymCryptography::SetPublicKeyBitValue(const String& Value) {
    // An equal value returns early, so OnChangePublicKey fires only on a real change.
    if (Value == FPublicKeyBitValue) return;
    FPublicKeyBitValue = Value;
    DoChangePublicKey();
}

void TKX_AsymCryptography::SetPrivateKeyBitValue(const String& Value) {
    if (Value == FPrivateKeyBitValue) return;
    // The old private key is wiped before it is overwritten, and only when the new value differs.
    vcl::SecureWipe(FPrivateKeyBitValue);
    FPrivateKeyBitValue = Value;
    DoChangePrivateKey();
}

void TKX_AsymCryptography::DoChangePublicKey() { Fire(FOnChangePublicKey); }

void TKX_AsymCryptography::DoChangePrivateKey() { Fire(FOnChangePrivateKey); }

void TKX_AsymCryptography::ImportPublicKey(const String& FileName) {
    // Goes through the setter, so the equality check and the change event apply to imported keys
    // too.
    SetPublicKeyBitValue(LoadDERFromFile(FileName));
}

void TKX_AsymCryptography::ExportPublicKey(const String& FileName) { SaveDERToFile(FileName, FPublicKeyBitValue); }

void TKX_AsymCryptography::ImportPrivateKey(const String& FileName) {
    SetPrivateKeyBitValue(LoadDERFromFile(FileName));
}

void TKX_AsymCryptography::ExportPrivateKey(const String& FileName) {
    // The private key is written with SaveDERToSecretFile, while the public key uses
    // SaveDERToFile.
    SaveDERToSecretFile(FileName, FPrivateKeyBitValue);
}

// ---- Links, map and signature algorithm -----------------------------------------------------------

void TKX_AsymCryptography::SetEncryptingDigest(TKX_Digest* Value) { Relink(FEncryptingDigest, Value); }

void TKX_AsymCryptography::SetSigningDigest(TKX_Digest* Value) { Relink(FSigningDigest, Value); }

bool TKX_AsymCryptography::IsLinked(TComponent* AComponent) const {
    return AComponent == FEncryptingDigest || AComponent == FSigningDigest;
}

// When a linked digest is removed its pointer is cleared, so later calls never reach a destroyed
// component. Both fields are tested, because one digest can fill both roles.
void TKX_AsymCryptography::Notification(TComponent* AComponent, TOperation Operation) {
    TKX_Cryptography::Notification(AComponent, Operation);
    if (Operation != vcl::opRemove) return;
    if (AComponent == FEncryptingDigest) FEncryptingDigest = nullptr;
    if (AComponent == FSigningDigest) FSigningDigest = nullptr;
}

// Copies the lines into the owned list; the caller keeps its own list.
void TKX_AsymCryptography::SetSigningDigestMap(TStrings* Value) { FSigningDigestMap->Assign(Value); }

String TKX_AsymCryptography::GetSignatureByDigestOID(const String& DigestOID) const {
    // Finds the line whose name is DigestOID and returns what follows its "=".
    return FSigningDigestMap->GetValue(DigestOID);
}

String TKX_AsymCryptography::GetDigestOIDBySignature(const String& SignatureOID) const {
    // IndexOfValue compares ignoring case and returns the first match, so when two digests map to
    // one signature the earlier line's digest is returned.
    const int32_t index = IndexOfValue(FSigningDigestMap.get(), SignatureOID);
    return index < 0 ? String() : FSigningDigestMap->GetName(index);
}

String TKX_AsymCryptography::GetSignatureAlgorithm() {
    // A linked signing digest overrides FSignatureAlgorithm. If its identifier has no map line,
    // the result is empty even when FSignatureAlgorithm is set.
    if (FSigningDigest != nullptr) return GetSignatureByDigestOID(FSigningDigest->GetObjectID());
    return FSignatureAlgorithm;
}

// ---- Signing --------------------------------------------------------------------------------------

void TKX_AsymCryptography::SignData(const void* Data, uint32_t Size) {
    // Readiness is checked before OnBeforeSign, and OnAfterSign comes only after DoSign.
    if (!IsReadyToSign()) Error(sNotReadyToSign, {GetName()});
    if (FOnBeforeSign) FOnBeforeSign(this, Data, Size);
    DoSign(Data, Size);
    if (FOnAfterSign) FOnAfterSign(this, Data, Size);
}

String TKX_AsymCryptography::SignString(const String& S) {
    SignData(S.data(), CheckedSize(S.size()));
    // The result is whatever DoSign left in FSignatureValue, read out as hex.
    return GetSignatureValueHexStr();
}

// An odd digit count is padded at the end: "ABC" signs the two bytes AB C0.
String TKX_AsymCryptography::SignHexStr(const String& HexStr) { return SignString(HexStrToStr(HexStr)); }

// Signs the list's whole text, line separators included.
String TKX_AsymCryptography::SignLines(TStrings* Lines) { return SignString(Lines->GetText()); }

TKX_AsymCryptography::TDigestFeed TKX_AsymCryptography::FeedFrom(TStream* Stream) {
    // The callable keeps this and Stream, so both must outlive its use.
    return [this, Stream](TKX_Digest* Digest) {
        // The digest is another component: it lends its reading for this call only.
        struct TLend {
            TKX_Digest* digest;
            uint32_t chunk;
            TKX_ProgressEvent progress;
            ~TLend() {
                digest->SetStreamChunkSize(chunk);
                digest->SetOnProgress(progress);
            }
        } lend{Digest, Digest->GetStreamChunkSize(), Digest->GetOnProgress()};
        Digest->SetStreamChunkSize(GetStreamChunkSize());
        // The digest's progress is passed on to ReportProgress, and the digest's abort flag is not
        // used.
        Digest->SetOnProgress([this](TObject*, int64_t Done, int64_t Total, bool&) { ReportProgress(Done, Total); });
        Digest->CalcDigestOfStream(Stream);
    };
}

void TKX_AsymCryptography::SignPieces(TStream* Stream) {
    const int64_t size = Stream->GetSize();
    // Rewinding makes the whole stream count, whatever its position was.
    Stream->SetPosition(0);
    // With FResultStreamMaxSize at 1000000, a 500-byte stream is copied and signed through
    // SignData, while a 2000000-byte stream goes to DoSignDigested.
    if (size <= FResultStreamMaxSize) {
        TMemoryStream copy;
        copy.CopyFrom(Stream, size);
        SignData(copy.GetMemory(), static_cast<uint32_t>(size));
        return;
    }
    // Repeats SignData's check and events itself; the events get nullptr as data and the stream's
    // size.
    if (!IsReadyToSign()) Error(sNotReadyToSign, {GetName()});
    if (FOnBeforeSign) FOnBeforeSign(this, nullptr, static_cast<uint64_t>(size));
    DoSignDigested(FeedFrom(Stream));
    if (FOnAfterSign) FOnAfterSign(this, nullptr, static_cast<uint64_t>(size));
}

void TKX_AsymCryptography::SignStream(TStream* Stream) { SignPieces(Stream); }

void TKX_AsymCryptography::SignFile(const String& FileName) {
    // Opened for reading only and closed when the function leaves, normally or by an exception.
    vcl::TFileStream file(FileName, vcl::fmOpenRead);
    SignPieces(&file);
}

// Holds the result of the last signing or of LoadSignatureFromFile.
String TKX_AsymCryptography::GetSignatureValueHexStr() const { return StreamToHexStr(FSignatureValue.get()); }

void TKX_AsymCryptography::SaveSignatureToFile(const String& FileName) { FSignatureValue->SaveToFile(FileName); }

void TKX_AsymCryptography::LoadSignatureFromFile(const String& FileName) {
    // Replaces the stored signature, which GetSignatureValueHexStr then returns.
    FSignatureValue->LoadFromFile(FileName);
}

// ---- Verification ---------------------------------------------------------------------------------

void TKX_AsymCryptography::VerifySignature(const void* Data, uint32_t Size, const void* SignData,
                                           uint32_t SignSize) {
    String digestOID, digestHex;
    // The digest identifier and digest hex found by DoVerify are thrown away.
    VerifySignature(Data, Size, SignData, SignSize, digestOID, digestHex);
}

void TKX_AsymCryptography::VerifySignature(const void* Data, uint32_t Size, const void* SignData,
                                           uint32_t SignSize, String& DigestOID, String& DigestHex) {
    // Same order as signing: the check first, then the before event, DoVerify and the after event.
    if (!IsReadyToVerify()) Error(sNotReadyToVerify, {GetName()});
    if (FOnBeforeVerify) FOnBeforeVerify(this, Data, Size, SignData, SignSize);
    DoVerify(Data, Size, SignData, SignSize, DigestOID, DigestHex);
    if (FOnAfterVerify) FOnAfterVerify(this, Data, Size, SignData, SignSize);
}

void TKX_AsymCryptography::VerifySignature(const void* Data, uint32_t Size, const String& SignHexStr,
                                           String& DigestOID, String& DigestHex) {
    // The hex text is decoded the same way as in SignHexStr, so an odd digit count is padded at
    // the end.
    const String signature = HexStrToStr(SignHexStr);
    VerifySignature(Data, Size, signature.data(), static_cast<uint32_t>(signature.size()), DigestOID, DigestHex);
}

void TKX_AsymCryptography::VerifyFileSignature(const String& FileName, const void* SignData, uint32_t SignSize) {
    String digestOID, digestHex;
    VerifyFileSignature(FileName, SignData, SignSize, digestOID, digestHex);
}

void TKX_AsymCryptography::VerifyFileSignature(const String& FileName, const void* SignData, uint32_t SignSize,
                                               String& DigestOID, String& DigestHex) {
    vcl::TFileStream file(FileName, vcl::fmOpenRead);
    // Files go through VerifyPieces, so a large file is digested from the stream instead of being
    // copied.
    VerifyPieces(&file, SignData, SignSize, DigestOID, DigestHex);
}

void TKX_AsymCryptography::VerifyPieces(TStream* Stream, const void* SignData, uint32_t SignSize, String& DigestOID,
                                        String& DigestHex) {
    const int64_t size = Stream->GetSize();
    // Same split as SignPieces: rewind, copy if small enough, otherwise feed the digest.
    Stream->SetPosition(0);
    if (size <= FResultStreamMaxSize) {
        TMemoryStream copy;
        copy.CopyFrom(Stream, size);
        VerifySignature(copy.GetMemory(), static_cast<uint32_t>(size), SignData, SignSize, DigestOID, DigestHex);
        return;
    }
    if (!IsReadyToVerify()) Error(sNotReadyToVerify, {GetName()});
    // One total is used for both events, which receive nullptr as data.
    const auto total = static_cast<uint64_t>(size);
    if (FOnBeforeVerify) FOnBeforeVerify(this, nullptr, total, SignData, SignSize);
    DoVerifyDigested(FeedFrom(Stream), SignData, SignSize, DigestOID, DigestHex);
    if (FOnAfterVerify) FOnAfterVerify(this, nullptr, total, SignData, SignSize);
}

}  // namespace kx
