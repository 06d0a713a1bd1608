// The RSA component: key bit values with their working giants, key generation through a linked prime
// generator, the key text file, the key-pair DER and PEM files, the key hex accessors and the key
// limits. The encryption schemes and signatures build on the giants kept here.
#pragma once

#include <cstdint>
#include <vector>

#include "GiantHolders.h"
#include "KXAsymCryptography.h"
#include "PrimeGenerator.h"
#include "RSAKeyCoding.h"

namespace kx {

enum TRSAEncryptionScheme : uint8_t { esPkcs1, esOaep, esPlain };

inline constexpr char sRSAMustHavePrimeGen[] =
    "RSA must have PrimeGenerator component property assigned to generate keys";
inline constexpr char sRSAKeyPairImportPEMError[] = "File does not contain RSA key pair: '%s'";
inline constexpr char sRSAKeySizeOutOfRange[] = "RSA key size of %d bytes is out of range: must be 1 to %d bytes";
inline constexpr char sRSAEvenPublicExp[] = "RSA public exponent %d is even: it has no inverse for any key";
inline constexpr char sRSANoKeyPair[] = "%s has no RSA key pair to export";
inline constexpr char sRSAKeyPairModuliDiffer[] =
    "%s cannot export the RSA key pair: its public and private moduli differ";
inline constexpr char sRSAOperationsNotAvailable[] =
    "%s: RSA encryption, decryption and signatures are not available yet";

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

    KX_EVENT_PROPERTY(TNotifyEvent, OnChangeSeed)
    KX_EVENT_PROPERTY(TNotifyEvent, OnChangeScheme)
    KX_EVENT_PROPERTY(TNotifyEvent, OnChangeEncodingParam)
    KX_EVENT_PROPERTY(TNotifyEvent, OnChangeSmallPubExp)

protected:
    void DoEncrypt(void* Data, uint32_t Size) override;
    void DoDecrypt(void* Data, uint32_t Size) override;
    void DoGenKeys(uint32_t KeyByteLen) override;
    void DoLoadKeys(const String& FileName) override;
    void DoSaveKeys(const String& FileName) override;
    void DoChangePrivateKey() override;
    void DoChangePublicKey() override;
    void DoSign(const void* Data, uint32_t Size) override;
    void DoVerify(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize, String& DigestOID,
                  String& DigestHex) override;

    void Notification(TComponent* AComponent, vcl::TOperation Operation) override;
    bool IsLinked(TComponent* AComponent) const override;

    String FEncodingParam;
    std::vector<uint8_t> FSeed;
    TKX_PrimeGenerator* FPrimeGenerator = nullptr;
    TRSAEncryptionScheme FEncryptionScheme = esPkcs1;
    int32_t FSmallPublicExp = 0;
    // Working copies of the key numbers, read from the bit values on every change, and the primes.
    UniqueGiantInt FKeyD, FKeyE, FKeyNPub, FKeyNPriv, FPrimeP, FPrimeQ;

private:
    enum class TKeyKind { Public, Private };
    enum class TKeyNumber { Modulus, Exponent };
    // One number of a key bit value, and its replacement when the new text differs ignoring case.
    String KeyNumberHex(TKeyKind Kind, TKeyNumber Number) const;
    void SetKeyNumberHex(TKeyKind Kind, TKeyNumber Number, const String& Value);

    // The key-pair DER of the current keys, after the checks that the export needs.
    String KeyPairBitStr();
    void ImportKeyPair(const String& BitStr);

    TNotifyEvent FOnChangeSeed, FOnChangeScheme, FOnChangeEncodingParam, FOnChangeSmallPubExp;
};

}  // namespace kx
