// The RSA component: key bit values with their working giants, key generation through a linked prime
// generator, the key text file, the key-pair DER and PEM files, the key hex accessors and the key
// limits. The encryption schemes and signatures build on the giants kept here. Private-key operations
// (decryption, signing) run by the key's halves when its primes multiply to the private modulus, and
// are blinded by a random factor when the public key of the same modulus is loaded; a component
// holding only n and d serves them directly and unblinded. The private giants, the seed and the
// private key are wiped when released.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "GiantHolders.h"
#include "KXAsymCryptography.h"
#include "PrimeGenerator.h"
#include "RSAKeyCoding.h"
#include "RSAPadding.h"
#include "RSAPrivateState.h"

namespace kx {


inline constexpr char sRSAMustHavePrimeGen[] =
    "RSA must have PrimeGenerator component property assigned to generate keys";
inline constexpr char sRSAKeyPairImportPEMError[] = "File does not contain RSA key pair: '%s'";
inline constexpr char sRSAEncryptedKeyFile[] =
    "Encrypted key files are not supported: '%s'. Decrypt the key first, for example with "
    "'openssl pkey -in encrypted.pem -out plain.pem' ('openssl rsa' for a traditional RSA PEM)";
inline constexpr char sRSAKeySizeOutOfRange[] = "RSA key size of %d bytes is out of range: must be 1 to %d bytes";
inline constexpr char sRSAEvenPublicExp[] = "RSA public exponent %d is even: it has no inverse for any key";
inline constexpr char sRSANoKeyPair[] = "%s has no RSA key pair to export";
inline constexpr char sRSAKeyPairModuliDiffer[] =
    "%s cannot export the RSA key pair: its public and private moduli differ";
inline constexpr char sNeedEncryptingDigest[] =
    "%s must have EncryptionDigest component property assigned to operate on OAEP scheme";
inline constexpr char sRSAKeyTooShortPkcs1[] = "RSA key too short (%d bits). Pkcs1 encryption scheme needs at least %d bits";
inline constexpr char sRSAKeyTooShortOaep[] = "RSA key too short (%d bits). OAEP encryption scheme needs at least %d bits";
inline constexpr char sRSAKeyTooShortPlain[] = "RSA key too short (%d bits). Plain encryption scheme needs at least %d bits";
inline constexpr char sRSAEncryptError[] = "RSA encode error: '%s'";
inline constexpr char sRSADecryptError[] = "RSA decode error: '%s'";
inline constexpr char sSigningDigestOIDNull[] = "Signing digest '%s' must have valid object ID";
inline constexpr char sSigningUnknownAlgorithm[] = "Trying to sign by unknown algorithm: '%s'";
inline constexpr char sUnknownDigest[] = "Unknown digest algorithm OID: %s";
inline constexpr char sSigningKeyTooShort[] = "Signing key length of %d bits is too short. Must be at least %d bits";
inline constexpr char sRSAVerifyNullSignature[] = "Signature is null: '%s'";
inline constexpr char sRSAVerifyInvalidFormat[] = "Invalid signature format: '%s'. Must be $01<$FF><DER>$00";
inline constexpr char sRSAVerifyError[] = "RSA verify error: '%s'";

inline constexpr char sRSAKeyPairPEMTitle[] = "RSA PRIVATE KEY";

class TKX_RSACryptography : public TKX_AsymCryptography {
public:
    VCL_DECLARE_CLASS(TKX_RSACryptography)
    explicit TKX_RSACryptography(TComponent* AOwner);
    ~TKX_RSACryptography() override;

    // ---- Keys as numbers ---------------------------------------------------------------------------
    void AssignPublicKey(const String& ModulusHex, const String& ExponentHex);
    void AssignPrivateKey(const String& ModulusHex, const String& ExponentHex);
    void AssignPrimes(const String& PHex, const String& QHex);
    void ExtractPublicKey(String& ModulusHex, String& ExponentHex) const;
    void ExtractPrivateKey(String& ModulusHex, String& ExponentHex) const;

    // n := p*q for both keys and d := e^-1 mod (p-1)(q-1); false when e has no inverse (d then holds
    // gcd(e, (p-1)(q-1))). The key bit values are left as they are.
    bool CalcKeyPair();
    // Whether a random number survives encryption with the public key and decryption with the
    // private one; false when a key is missing.
    bool TestKeyPair();

    // ---- Key-pair files: the moduli must be equal as numbers, else ErrorCipher ----------------------
    // Import also reads an unencrypted PKCS #8 "PRIVATE KEY" holding an RSA key, and a
    // SubjectPublicKeyInfo "PUBLIC KEY", which sets the public key alone; an encrypted key raises
    // sRSAEncryptedKeyFile. Export writes the PKCS #1 key pair whole and owner-only (vcl::WriteSecretFile).
    void ExportKeyPairToDER(const String& FileName);
    void ImportKeyPairFromDER(const String& FileName);
    void ExportKeyPairToPEM(const String& FileName);
    void ImportKeyPairFromPEM(const String& FileName);

    // ---- Limits ------------------------------------------------------------------------------------
    uint32_t GetKeyMinByteLen() override;
    uint32_t GetKeyMaxByteLen() override { return 512; }
    int32_t GetPublicKeyByteLen() override;
    int32_t GetPrivateKeyByteLen() override;

    // RSA output blocks are longer than their input, so it never works in place.
    void SetCipherInPlace(bool) override { FCipherInPlace = false; }

    // ---- Key hex properties (comparisons ignore case) ---------------------------------------------
    String GetKeyEHexStr() const { return KeyNumberHex(TKeyKind::Public, TKeyNumber::Exponent); }
    void SetKeyEHexStr(const String& Value) { SetKeyNumberHex(TKeyKind::Public, TKeyNumber::Exponent, Value); }
    String GetKeyNPubHexStr() const { return KeyNumberHex(TKeyKind::Public, TKeyNumber::Modulus); }
    void SetKeyNPubHexStr(const String& Value) { SetKeyNumberHex(TKeyKind::Public, TKeyNumber::Modulus, Value); }
    String GetKeyDHexStr() const { return KeyNumberHex(TKeyKind::Private, TKeyNumber::Exponent); }
    void SetKeyDHexStr(const String& Value) { SetKeyNumberHex(TKeyKind::Private, TKeyNumber::Exponent, Value); }
    String GetKeyNPrivHexStr() const { return KeyNumberHex(TKeyKind::Private, TKeyNumber::Modulus); }
    void SetKeyNPrivHexStr(const String& Value) { SetKeyNumberHex(TKeyKind::Private, TKeyNumber::Modulus, Value); }
    // The primes, empty while zero; setting them fires no event.
    String GetPrimeP() const;
    void SetPrimeP(const String& Value);
    String GetPrimeQ() const;
    void SetPrimeQ(const String& Value);
    String GetPrimePHexStr() const { return GetPrimeP(); }
    void SetPrimePHexStr(const String& Value) { SetPrimeP(Value); }
    String GetPrimeQHexStr() const { return GetPrimeQ(); }
    void SetPrimeQHexStr(const String& Value) { SetPrimeQ(Value); }

    // ---- Scheme parameters -------------------------------------------------------------------------
    TRSAEncryptionScheme GetEncryptionScheme() const { return FEncryptionScheme; }
    void SetEncryptionScheme(TRSAEncryptionScheme Value);
    const String& GetEncodingParam() const { return FEncodingParam; }
    void SetEncodingParam(const String& Value);
    String GetSeedHexStr() const;
    void SetSeedHexStr(const String& Value);
    // Public exponent of generated keys; 0 or less draws a prime exponent of the full key size.
    int32_t GetSmallPublicExp() const { return FSmallPublicExp; }
    void SetSmallPublicExp(int32_t Value);

    // Needed by key generation; cleared when the linked generator is destroyed.
    TKX_PrimeGenerator* GetPrimeGenerator() const { return FPrimeGenerator; }
    void SetPrimeGenerator(TKX_PrimeGenerator* Value) { Relink(FPrimeGenerator, Value); }

    // Test hook: called with the blinding factor r of each operation, before it is used.
    using TBlindingHook = TSecretHook;
    void SetOnBlindingFactor(TBlindingHook Value) { FOnBlindingFactor = std::move(Value); }
    // Test hook: called with the half mod p of each operation by the key's halves, which it may
    // change to show that a faulty half never reaches the output.
    void SetOnKeyHalf(TBlindingHook Value) { FOnKeyHalf = std::move(Value); }

    KX_EVENT_PROPERTY(TNotifyEvent, OnChangeSeed)
    KX_EVENT_PROPERTY(TNotifyEvent, OnChangeScheme)
    KX_EVENT_PROPERTY(TNotifyEvent, OnChangeEncodingParam)
    KX_EVENT_PROPERTY(TNotifyEvent, OnChangeSmallPubExp)

protected:
    void DoEncrypt(void* Data, uint32_t Size) override;
    void DoDecrypt(void* Data, uint32_t Size) override;
    // Pieces are whole blocks: of PlainBlockLen octets to encrypt, of the modulus' length to decrypt.
    uint32_t PieceGranule(bool Encrypting) override;
    void StartPieces(bool Encrypting) override;
    TPiece DoPiece(uint8_t* Data, uint32_t Size, uint64_t Offset, bool Encrypting, TMemoryStream* Scratch) override;
    void DoGenKeys(uint32_t KeyByteLen) override;
    void DoLoadKeys(const String& FileName) override;
    void DoSaveKeys(const String& FileName) override;
    void DoChangePrivateKey() override;
    void DoChangePublicKey() override;
    void DoSign(const void* Data, uint32_t Size) override;
    void DoVerify(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize, String& DigestOID,
                  String& DigestHex) override;
    void DoSignDigested(const TDigestFeed& Feed) override;
    void DoVerifyDigested(const TDigestFeed& Feed, const void* SignData, uint32_t SignSize, String& DigestOID,
                          String& DigestHex) override;

    // ---- Encryption schemes: block loops into the result streams ------------------------------
    void RSAEncryptPkcs1(void* Data, uint32_t Size);
    void RSAEncryptOaep(void* Data, uint32_t Size);
    void RSAEncryptPlain(void* Data, uint32_t Size);
    void RSADecryptPkcs1(void* Data, uint32_t Size);
    void RSADecryptOaep(void* Data, uint32_t Size);
    void RSADecryptPlain(void* Data, uint32_t Size);
    // The paddings of RSAPadding.h with this component's sources: the secure random source, for OAEP
    // the encrypting digest, EncodingParam and a fixed seed when one is set. Encoders write M octets
    // into EM; decoders point Data into EM. False when the block does not fit or does not decode.
    bool EmeEncodePkcs1(const void* Data, uint32_t DataLen, uint32_t M, uint8_t* EM);
    bool EmeDecodePkcs1(uint8_t* EM, uint32_t M, uint32_t& DataLen, uint8_t*& Data);
    bool EmeEncodeOaep(const void* Data, uint32_t DataLen, uint32_t M, uint8_t* EM);
    bool EmeDecodeOaep(uint8_t* EM, uint32_t M, uint32_t& DataLen, uint8_t*& Data);
    // Target := Target xor MGF1(Seed, MaskLen) over the encrypting digest.
    void GenerateAndXorMask(const uint8_t* Seed, uint32_t SeedLen, uint32_t MaskLen, uint8_t* Target);

    // ---- PKCS #1 v1.5 signatures ----------------------------------------------------------------
    void RSASignPkcs1(const void* Data, uint32_t Size);
    // Verification digests the data with whatever digest the signature's DigestInfo names (MD2 and
    // MD5 too) and reports it in DigestOID; the caller compares it with the digest it expects.
    void RSAVerifyPkcs1(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize, String& DigestOID,
                        String& DigestHex);
    // The two above over a message whose digest Feed computes.
    void SignPkcs1(const TDigestFeed& Feed);
    void VerifyPkcs1(const TDigestFeed& Feed, const void* SignData, uint32_t SignSize, String& DigestOID,
                     String& DigestHex);

    void Notification(TComponent* AComponent, vcl::TOperation Operation) override;
    bool IsLinked(TComponent* AComponent) const override;

    String FEncodingParam;
    std::vector<uint8_t> FSeed;
    TKX_PrimeGenerator* FPrimeGenerator = nullptr;
    TRSAEncryptionScheme FEncryptionScheme = esPkcs1;
    int32_t FSmallPublicExp = 0;
    // Working copies of the key numbers, read from the bit values on every change, and the primes.
    UniqueGiantInt FKeyD, FKeyE, FKeyNPub, FKeyNPriv, FPrimeP, FPrimeQ;
    // Drops what the private operation worked out from the numbers above; called by everything that
    // changes one of them.
    void KeyNumbersChanged();
    // Out[0..K) := X^d mod n, most significant octet first, for 0 <= X < n and K octets that hold n.
    // By the key's halves when the primes allow it; blinded (TRSABlindingPair) when the public key has
    // an exponent and the private key's modulus; a key holding only n and d is served directly and
    // unblinded. In constant time (RSAPrivateState.h) for every odd n the Montgomery products take:
    // the result never passes through a giant, whose length would tell its top zero octets.
    void PrivatePower(GiantInt X, uint8_t* Out, uint32_t K);

private:
    void RequireEncryptingDigest();
    // A digest for the identifier a DigestInfo names, kept for the next verification of the same
    // identifier; raises sUnknownDigest for an unknown one.
    TKX_Digest* VerifyingDigest(const String& DigestOID);
    std::unique_ptr<TKX_Digest> FVerifyingDigest;
    String FVerifyingDigestOID;
    // The signature blocks of the last signing and the last verification, less their digests.
    TEmsaFrame FSignFrame, FVerifyFrame;
    // The number of the signature being verified.
    UniqueGiantInt FSignatureNumber;
    // Y := X^d mod n by the halves, checked against e when Checkable (e belongs to this modulus).
    void HalvesPower(const uint64_t* X, uint64_t* Y, bool Checkable);
    bool CanBlind() const;
    // The modulus's bit count, after the scheme's minimum is checked.
    int32_t CheckSchemeKeySize(GiantInt Modulus);
    // The data octets one encryption block takes, for the public key and the scheme.
    uint32_t PlainBlockLen();
    // The block loops: each block's result is appended to Out; Base is the distance of Data from the
    // start of the input, FOutOffset that of the next result from the start of the output.
    void EncryptBlocks(void* Data, uint32_t Size, TMemoryStream* Out, uint64_t Base);
    void DecryptBlocks(void* Data, uint32_t Size, TMemoryStream* Out, uint64_t Base);
    uint64_t FOutOffset = 0;
    // The encrypting digest as the paddings' hash: each digest fires the component's events.
    TPaddingDigest EncryptingDigestHash();
    enum class TKeyKind { Public, Private };
    enum class TKeyNumber { Modulus, Exponent };
    // One number of a key bit value, and its replacement when the new text differs ignoring case.
    String KeyNumberHex(TKeyKind Kind, TKeyNumber Number) const;
    void SetKeyNumberHex(TKeyKind Kind, TKeyNumber Number, const String& Value);

    // The key-pair DER of the current keys, after the checks that the export needs.
    String KeyPairBitStr();
    void ImportKeyPair(const String& DER, const String& FileName);

    TBlindingHook FOnBlindingFactor, FOnKeyHalf;
    TRSAPrivateModulus FSecretModulus;
    TRSAKeyHalves FKeyHalves;
    TRSABlindingPair FBlindingPair;
    // The two moduli with their reciprocals and Montgomery constants, kept from one operation to the
    // next: the public key's for encryption and verification, the private key's for the private
    // operation of a modulus that FSecretModulus does not take (even, or too long for its products).
    giant::TPreparedModulus FPublicModulus, FPrivateModulus;
    TNotifyEvent FOnChangeSeed, FOnChangeScheme, FOnChangeEncodingParam, FOnChangeSmallPubExp;
};

}  // namespace kx
