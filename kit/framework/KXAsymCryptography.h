// The asymmetric frame: public and private keys as hex text of their DER encodings, readiness by key
// presence, key import and export as DER files, the links to the digests that encryption padding and
// signing use, the map from digest identifiers to signature algorithm identifiers, and the signing and
// verification entry points with their events and the stream that holds the last signature.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "DigestComponents.h"
#include "KXCryptography.h"

namespace kx {

using vcl::TOperation;
using vcl::TStringList;

// DataSize is 64-bit, for streams and files beyond 4 GiB; their data is not in memory as a whole,
// so for those above the result-stream size Data is null (see SignStream).
using TSignEvent = std::function<void(TObject* Sender, const void* Data, uint64_t DataSize)>;
using TVerifyEvent = std::function<void(TObject* Sender, const void* Data, uint64_t DataSize, const void* SignData,
                                        uint32_t SignSize)>;

inline constexpr char sNotReadyToSign[] = "%s is not ready to sign, must have valid private key";
inline constexpr char sNotReadyToVerify[] = "%s is not ready to verify signature, must have valid public key";

class TKX_AsymCryptography : public TKX_Cryptography {
public:
    VCL_DECLARE_CLASS(TKX_AsymCryptography)
    explicit TKX_AsymCryptography(TComponent* AOwner);
    ~TKX_AsymCryptography() override;

    // ---- Keys -----------------------------------------------------------------------------------
    bool IsReadyToEncrypt() override { return !FPublicKeyBitValue.empty(); }
    bool IsReadyToDecrypt() override { return !FPrivateKeyBitValue.empty(); }
    virtual bool IsReadyToSign() { return !FPrivateKeyBitValue.empty(); }
    virtual bool IsReadyToVerify() { return !FPublicKeyBitValue.empty(); }

    const String& GetPublicKeyBitValue() const { return FPublicKeyBitValue; }
    const String& GetPrivateKeyBitValue() const { return FPrivateKeyBitValue; }
    // A different text (case-sensitive) is stored, then DoChangePublicKey / DoChangePrivateKey parse
    // it and announce it; an equal text does nothing.
    void SetPublicKeyBitValue(const String& Value);
    void SetPrivateKeyBitValue(const String& Value);

    // Lengths of the moduli in bytes.
    virtual int32_t GetPublicKeyByteLen() = 0;
    virtual int32_t GetPrivateKeyByteLen() = 0;

    // Key files hold one DER element, binary. A private key's file is written whole and only its
    // owner may read it (vcl::WriteSecretFile); a public key's gets a new file's usual rights.
    virtual void ImportPublicKey(const String& FileName);
    virtual void ExportPublicKey(const String& FileName);
    virtual void ImportPrivateKey(const String& FileName);
    virtual void ExportPrivateKey(const String& FileName);

    // ---- Digest links, map and signature algorithm ------------------------------------------------
    // Links are cleared when the linked component is destroyed.
    TKX_Digest* GetEncryptingDigest() const { return FEncryptingDigest; }
    void SetEncryptingDigest(TKX_Digest* Value);
    TKX_Digest* GetSigningDigest() const { return FSigningDigest; }
    void SetSigningDigest(TKX_Digest* Value);

    // Lines "digest OID=signature algorithm OID".
    TStrings* GetSigningDigestMap() const { return FSigningDigestMap.get(); }
    void SetSigningDigestMap(TStrings* Value);
    // Both return the empty string when the map has no matching line; identifiers compare ignoring case.
    String GetSignatureByDigestOID(const String& DigestOID) const;
    String GetDigestOIDBySignature(const String& SignatureOID) const;

    // With a linked SigningDigest the algorithm follows that digest through the map; otherwise it is
    // the text last written.
    virtual String GetSignatureAlgorithm();
    virtual void SetSignatureAlgorithm(const String& Value) { FSignatureAlgorithm = Value; }

    // ---- Signing: the result is always the bytes of SignatureValue --------------------------------
    void SignData(const void* Data, uint32_t Size);
    String SignString(const String& S);
    String SignHexStr(const String& HexStr);
    String SignLines(TStrings* Lines);
    // The whole stream from position 0, and the whole file. Up to GetResultStreamMaxSize bytes they are
    // read into memory and signed as SignData signs; above that the signing digest runs over them
    // piece by piece (bounded memory, OnProgress after every piece), the sign events carrying a null
    // Data and the true size.
    void SignStream(TStream* Stream);
    void SignFile(const String& FileName);
    TMemoryStream* GetSignatureValue() const { return FSignatureValue.get(); }
    String GetSignatureValueHexStr() const;
    void SaveSignatureToFile(const String& FileName);
    void LoadSignatureFromFile(const String& FileName);

    // ---- Verification: a failed check raises; the out strings receive the digest identifier and
    // the digest value (upper-case hex) found in the signature. Any digest the signature names is
    // accepted, a weak one or another than the caller meant included: a caller must compare the
    // reported identifier with the digest it expects, which the forms without out strings cannot ----
    void VerifySignature(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize);
    void VerifySignature(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize,
                         String& DigestOID, String& DigestHex);
    void VerifySignature(const void* Data, uint32_t Size, const String& SignHexStr, String& DigestOID,
                         String& DigestHex);
    // Files of any size, as SignFile: above GetResultStreamMaxSize the digest runs piece by piece and
    // the verify events carry a null Data and the true size.
    void VerifyFileSignature(const String& FileName, const void* SignData, uint32_t SignSize);
    void VerifyFileSignature(const String& FileName, const void* SignData, uint32_t SignSize, String& DigestOID,
                             String& DigestHex);

    KX_EVENT_PROPERTY(TNotifyEvent, OnChangePublicKey)
    KX_EVENT_PROPERTY(TNotifyEvent, OnChangePrivateKey)
    KX_EVENT_PROPERTY(TSignEvent, OnBeforeSign)
    KX_EVENT_PROPERTY(TSignEvent, OnAfterSign)
    KX_EVENT_PROPERTY(TVerifyEvent, OnBeforeVerify)
    KX_EVENT_PROPERTY(TVerifyEvent, OnAfterVerify)

protected:
    // Called after a key bit value changed: the algorithm parses the new text into its working form,
    // then calls these to fire the change event.
    virtual void DoChangePrivateKey();
    virtual void DoChangePublicKey();
    // Signs the data, leaving exactly the signature bytes in FSignatureValue.
    virtual void DoSign(const void* Data, uint32_t Size) = 0;
    // DoSign and DoVerify for a message that is not in memory: Feed computes the message's digest
    // with the digest component it is given.
    using TDigestFeed = std::function<void(TKX_Digest* Digest)>;
    virtual void DoSignDigested(const TDigestFeed& Feed) = 0;
    virtual void DoVerifyDigested(const TDigestFeed& Feed, const void* SignData, uint32_t SignSize, String& DigestOID,
                                  String& DigestHex) = 0;
    // Checks the signature against the data, raising on failure, and reports the digest it carries
    // (whichever that is: the caller judges it).
    virtual void DoVerify(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize,
                          String& DigestOID, String& DigestHex) = 0;

    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Moves a component link, keeping the destruction notice on exactly the components still linked.
    template <class C>
    void Relink(C*& Link, C* Value) {
        if (Link == Value) return;
        TComponent* old = Link;
        Link = Value;
        if (old != nullptr && !IsLinked(old)) old->RemoveFreeNotification(this);
        if (Value != nullptr) Value->FreeNotification(this);
    }
    // Whether any link of this component still points at the component; descendants with links of
    // their own extend it.
    virtual bool IsLinked(TComponent* AComponent) const;

    std::unique_ptr<TMemoryStream> FSignatureValue;

private:
    // The feed of a digest over Size bytes of Stream from position 0, the digest reporting its
    // progress through this component's OnProgress and reading in this component's piece size.
    TDigestFeed FeedFrom(TStream* Stream);
    void SignPieces(TStream* Stream);
    void VerifyPieces(TStream* Stream, const void* SignData, uint32_t SignSize, String& DigestOID, String& DigestHex);

    String FPublicKeyBitValue;
    String FPrivateKeyBitValue;
    String FSignatureAlgorithm;
    TNotifyEvent FOnChangePublicKey, FOnChangePrivateKey;
    TSignEvent FOnBeforeSign, FOnAfterSign;
    TVerifyEvent FOnBeforeVerify, FOnAfterVerify;
    TKX_Digest* FEncryptingDigest = nullptr;
    TKX_Digest* FSigningDigest = nullptr;
    std::unique_ptr<TStringList> FSigningDigestMap;
};

}  // namespace kx
