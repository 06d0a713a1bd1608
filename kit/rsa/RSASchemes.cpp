// The RSA component's encryption schemes (PKCS #1 v1.5, OAEP, plain) and PKCS #1 v1.5 signatures.
#include <algorithm>
#include <cstring>
#include <memory>

#include "ConstantTime.h"
#include "DigestComponents.h"
#include "ObjectIDs.h"
#include "RSACryptography.h"
#include "SecureRandom.h"

namespace kx {

namespace {

constexpr int32_t kPkcs1MinBits = 89;
constexpr int32_t kPlainMinBits = 9;  // a modulus of 8 bits or less holds no whole data octet

// Ciphertext block length k and encoded block length m for a modulus of Bits bits.
uint32_t CipherBlockLen(int32_t Bits) { return static_cast<uint32_t>(Bits + 7) / 8; }
uint32_t EncodedBlockLen(int32_t Bits) { return static_cast<uint32_t>(Bits - 1) / 8; }

// Verification also reads the standard identifiers of SHA-1 and RIPEMD-160, as signatures made
// elsewhere carry them; CreateDigest knows only the identifiers the kit's components carry (for
// SHA-2, the standard ones).
struct TVerifyingDigest {
    const char* oid;
    TKX_Digest* (*create)();
};
constexpr TVerifyingDigest VerifyingDigests[] = {
    {OIDSHA1Standard, [] { return static_cast<TKX_Digest*>(new TKX_DigestSHA1(nullptr)); }},
    {OIDRIPEMD160, [] { return static_cast<TKX_Digest*>(new TKX_DigestRIPEMD160(nullptr)); }},
};

// A new digest for the identifier a DigestInfo names; nullptr for an unknown one.
TKX_Digest* CreateVerifyingDigest(const String& OID) {
    for (const TVerifyingDigest& entry : VerifyingDigests)
        if (OID == entry.oid) return entry.create();
    return CreateDigest(OID);
}

}  // namespace

// ---- Scheme parameters --------------------------------------------------------------------------

void TKX_RSACryptography::RequireEncryptingDigest() {
    if (GetEncryptingDigest() == nullptr) Error(sNeedEncryptingDigest, {GetName()});
}

int32_t TKX_RSACryptography::CheckSchemeKeySize(GiantInt Modulus) {
    const int32_t bits = bitlen(Modulus);
    switch (FEncryptionScheme) {
        case esPkcs1:
            if (bits < kPkcs1MinBits) Error(sRSAKeyTooShortPkcs1, {bits, kPkcs1MinBits});
            break;
        case esOaep: {
            const int32_t minBits = 16 * GetEncryptingDigest()->GetDigestByteLen() + 17;
            if (bits < minBits) Error(sRSAKeyTooShortOaep, {bits, minBits});
            break;
        }
        case esPlain:
            if (bits < kPlainMinBits) Error(sRSAKeyTooShortPlain, {bits, kPlainMinBits});
            break;
    }
    return bits;
}

// ---- Encryption ---------------------------------------------------------------------------------

void TKX_RSACryptography::StartPieces(bool) {
    if (FEncryptionScheme == esOaep) RequireEncryptingDigest();
    FOutOffset = 0;
}

uint32_t TKX_RSACryptography::PieceGranule(bool Encrypting) {
    return Encrypting ? PlainBlockLen() : CipherBlockLen(CheckSchemeKeySize(FKeyNPriv.get()));
}

TKX_Cryptography::TPiece TKX_RSACryptography::DoPiece(uint8_t* Data, uint32_t Size, uint64_t Offset, bool Encrypting,
                                                      TMemoryStream* Scratch) {
    Scratch->Clear();
    if (Encrypting)
        EncryptBlocks(Data, Size, Scratch, Offset);
    else
        DecryptBlocks(Data, Size, Scratch, Offset);
    return {Scratch->GetMemory(), static_cast<uint32_t>(Scratch->GetSize())};
}

void TKX_RSACryptography::DoEncrypt(void* Data, uint32_t Size) {
    FEncryptedData->Clear();
    StartPieces(true);
    switch (FEncryptionScheme) {
        case esPkcs1:
            RSAEncryptPkcs1(Data, Size);
            break;
        case esOaep:
            RSAEncryptOaep(Data, Size);
            break;
        case esPlain:
            RSAEncryptPlain(Data, Size);
            break;
    }
}

void TKX_RSACryptography::DoDecrypt(void* Data, uint32_t Size) {
    FDecryptedData->Clear();
    StartPieces(false);
    switch (FEncryptionScheme) {
        case esPkcs1:
            RSADecryptPkcs1(Data, Size);
            break;
        case esOaep:
            RSADecryptOaep(Data, Size);
            break;
        case esPlain:
            RSADecryptPlain(Data, Size);
            break;
    }
}

void TKX_RSACryptography::RSAEncryptPkcs1(void* Data, uint32_t Size) {
    EncryptBlocks(Data, Size, FEncryptedData.get(), 0);
}
void TKX_RSACryptography::RSAEncryptOaep(void* Data, uint32_t Size) {
    EncryptBlocks(Data, Size, FEncryptedData.get(), 0);
}
void TKX_RSACryptography::RSAEncryptPlain(void* Data, uint32_t Size) {
    EncryptBlocks(Data, Size, FEncryptedData.get(), 0);
}
void TKX_RSACryptography::RSADecryptPkcs1(void* Data, uint32_t Size) {
    DecryptBlocks(Data, Size, FDecryptedData.get(), 0);
}
void TKX_RSACryptography::RSADecryptOaep(void* Data, uint32_t Size) {
    DecryptBlocks(Data, Size, FDecryptedData.get(), 0);
}
void TKX_RSACryptography::RSADecryptPlain(void* Data, uint32_t Size) {
    DecryptBlocks(Data, Size, FDecryptedData.get(), 0);
}

uint32_t TKX_RSACryptography::PlainBlockLen() {
    const uint32_t m = EncodedBlockLen(CheckSchemeKeySize(FKeyNPub.get()));
    const uint32_t h = FEncryptionScheme == esOaep ? GetEncryptingDigest()->GetDigestByteLen() : 0;
    return FEncryptionScheme == esPkcs1 ? m - 10 : FEncryptionScheme == esOaep ? m - 2 * h - 1 : m;
}

void TKX_RSACryptography::EncryptBlocks(void* Data, uint32_t Size, TMemoryStream* Out, uint64_t Base) {
    const int32_t bits = CheckSchemeKeySize(FKeyNPub.get());
    const uint32_t k = CipherBlockLen(bits), m = EncodedBlockLen(bits);
    const uint32_t perBlock = PlainBlockLen();

    auto* data = static_cast<uint8_t*>(Data);
    std::vector<uint8_t> encoded(m), cipher(k);
    TGiantTemps temps;
    GiantInt x = temps.Take();
    const TCipherBlockEvent& before = GetOnBeforeEncryptBlock();
    const TCipherBlockEvent& after = GetOnAfterEncryptBlock();
    for (uint32_t offset = 0; offset < Size;) {
        const uint32_t c = std::min(Size - offset, perBlock);
        FireBlock(before, data, offset, c, Base);
        bool encodedOK = true;
        switch (FEncryptionScheme) {
            case esPkcs1:
                encodedOK = EmeEncodePkcs1(data + offset, c, m, encoded.data());
                break;
            case esOaep:
                encodedOK = EmeEncodeOaep(data + offset, c, m, encoded.data());
                break;
            case esPlain:
                break;
        }
        if (!encodedOK) Error(sRSAEncryptError, {GetName()});
        if (FEncryptionScheme == esPlain)
            pbtog(data + offset, static_cast<int32_t>(c), x, true);
        else
            pbtog(encoded.data(), static_cast<int32_t>(m), x, true);
        FPublicModulus.Power(x, FKeyE.get(), FKeyNPub.get());
        gtopb(x, cipher.data(), static_cast<int32_t>(k), true);
        if (after) after(this, cipher.data(), FOutOffset, k);
        Out->WriteBuffer(cipher.data(), static_cast<int32_t>(k));
        FOutOffset += k;
        offset += c;
    }
}

void TKX_RSACryptography::DecryptBlocks(void* Data, uint32_t Size, TMemoryStream* Out, uint64_t Base) {
    const int32_t bits = CheckSchemeKeySize(FKeyNPriv.get());
    const uint32_t k = CipherBlockLen(bits), m = EncodedBlockLen(bits);
    // Whole blocks only: a partial block is refused before anything is decrypted.
    if (Size % k != 0) Error(sRSADecryptError, {GetName()});

    auto* data = static_cast<uint8_t*>(Data);
    // The block as k octets: its leading octet is 00h for every block an encoder wrote.
    std::vector<uint8_t> block(k);
    uint8_t* encoded = block.data() + 1;
    TGiantTemps temps;
    GiantInt x = temps.Take();
    const TCipherBlockEvent& before = GetOnBeforeDecryptBlock();
    const TCipherBlockEvent& after = GetOnAfterDecryptBlock();
    for (uint32_t offset = 0; offset < Size; offset += k) {
        FireBlock(before, data, offset, k, Base);
        pbtog(data + offset, static_cast<int32_t>(k), x, true);
        // Reducing a block at or above n would let c + n decrypt as c.
        if (compg(x, FKeyNPriv.get()) >= 0) Error(sRSADecryptError, {GetName()});
        PrivatePower(x, block.data(), k);
        uint8_t* plain = encoded;
        uint32_t length = m;
        bool decodedOK = true;
        switch (FEncryptionScheme) {
            case esPkcs1:
                decodedOK = EmeDecodePkcs1(encoded, m, length, plain);
                break;
            case esOaep:
                decodedOK = EmeDecodeOaep(encoded, m, length, plain);
                break;
            case esPlain:
                break;
        }
        // Checked after the decoder ran, and without a branch of its own, so that a bad leading
        // octet fails the same way as a bad padding: one verdict is made public.
        const uint32_t leadingZero = FEncryptionScheme == esPlain ? ~0u : ct::mask_zero<uint32_t>(block[0]);
        if (ct::declassify((decodedOK ? ~0u : 0u) & leadingZero) == 0) Error(sRSADecryptError, {GetName()});
        if (after) after(this, plain, FOutOffset, length);
        Out->WriteBuffer(plain, static_cast<int32_t>(length));
        FOutOffset += length;
    }
}

// ---- Encoding methods ---------------------------------------------------------------------------

bool TKX_RSACryptography::EmeEncodePkcs1(const void* Data, uint32_t DataLen, uint32_t M, uint8_t* EM) {
    return kx::EmeEncodePkcs1(Data, DataLen, M, vcl::SecureRandomBytes, EM);
}

bool TKX_RSACryptography::EmeDecodePkcs1(uint8_t* EM, uint32_t M, uint32_t& DataLen, uint8_t*& Data) {
    return kx::EmeDecodePkcs1(EM, M, DataLen, Data);
}

TPaddingDigest TKX_RSACryptography::EncryptingDigestHash() {
    TKX_Digest* digest = GetEncryptingDigest();
    const auto h = static_cast<uint32_t>(digest->GetDigestByteLen());
    return {h, [digest, h](const uint8_t* Data, uint32_t Size, uint8_t* Digest) {
                digest->CalcDigest(Data, Size);
                std::memcpy(Digest, digest->GetDigest(), h);
            }};
}

bool TKX_RSACryptography::EmeEncodeOaep(const void* Data, uint32_t DataLen, uint32_t M, uint8_t* EM) {
    // A seed of exactly one digest length is used as given (reproducible test vectors); otherwise a
    // fresh one is drawn for this block and not kept.
    const TPaddingRandom seed = [this](uint8_t* Buffer, uint32_t Count) {
        if (FSeed.size() == Count)
            std::memcpy(Buffer, FSeed.data(), Count);
        else
            vcl::SecureRandomBytes(Buffer, Count);
    };
    return kx::EmeEncodeOaep(Data, DataLen, M, FEncodingParam.data(), static_cast<uint32_t>(FEncodingParam.size()),
                             EncryptingDigestHash(), seed, EM);
}

bool TKX_RSACryptography::EmeDecodeOaep(uint8_t* EM, uint32_t M, uint32_t& DataLen, uint8_t*& Data) {
    return kx::EmeDecodeOaep(EM, M, FEncodingParam.data(), static_cast<uint32_t>(FEncodingParam.size()),
                             EncryptingDigestHash(), DataLen, Data);
}

void TKX_RSACryptography::GenerateAndXorMask(const uint8_t* Seed, uint32_t SeedLen, uint32_t MaskLen, uint8_t* Target) {
    kx::GenerateAndXorMask(Seed, SeedLen, MaskLen, EncryptingDigestHash(), Target);
}

// ---- Signatures ---------------------------------------------------------------------------------

void TKX_RSACryptography::DoSign(const void* Data, uint32_t Size) { RSASignPkcs1(Data, Size); }

void TKX_RSACryptography::DoVerify(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize,
                                   String& DigestOID, String& DigestHex) {
    RSAVerifyPkcs1(Data, Size, SignData, SignSize, DigestOID, DigestHex);
}

void TKX_RSACryptography::DoSignDigested(const TDigestFeed& Feed) { SignPkcs1(Feed); }

void TKX_RSACryptography::DoVerifyDigested(const TDigestFeed& Feed, const void* SignData, uint32_t SignSize,
                                           String& DigestOID, String& DigestHex) {
    VerifyPkcs1(Feed, SignData, SignSize, DigestOID, DigestHex);
}

void TKX_RSACryptography::RSASignPkcs1(const void* Data, uint32_t Size) {
    SignPkcs1([Data, Size](TKX_Digest* Digest) { Digest->CalcDigest(Data, Size); });
}

void TKX_RSACryptography::RSAVerifyPkcs1(const void* Data, uint32_t Size, const void* SignData, uint32_t SignSize,
                                         String& DigestOID, String& DigestHex) {
    VerifyPkcs1([Data, Size](TKX_Digest* Digest) { Digest->CalcDigest(Data, Size); }, SignData, SignSize, DigestOID,
                DigestHex);
}

void TKX_RSACryptography::SignPkcs1(const TDigestFeed& Feed) {
    const int32_t bits = bitlen(FKeyNPriv.get());
    if (bits < kPkcs1MinBits) Error(sRSAKeyTooShortPkcs1, {bits, kPkcs1MinBits});
    const uint32_t m = EncodedBlockLen(bits), k = CipherBlockLen(bits);

    std::unique_ptr<TKX_Digest> created;
    TKX_Digest* digest = GetSigningDigest();
    if (digest != nullptr) {
        if (digest->GetObjectID().empty()) Error(sSigningDigestOIDNull, {digest->GetName()});
    } else {
        const String algorithm = GetSignatureAlgorithm();
        const String oid = GetDigestOIDBySignature(algorithm);
        if (oid.empty()) Error(sSigningUnknownAlgorithm, {algorithm});
        created.reset(CreateDigest(oid));
        if (!created) Error(sUnknownDigest, {oid});
        digest = created.get();
    }
    Feed(digest);
    const auto digestLen = static_cast<uint32_t>(digest->GetDigestByteLen());
    uint32_t infoLen = 0;
    String block = FSignFrame.Block(digest->GetObjectID(), digestLen, m, infoLen);
    const auto t = static_cast<int32_t>(infoLen);
    if (static_cast<int32_t>(m) - t - 2 < 0) Error(sSigningKeyTooShort, {bits, (t + 3) * 8});
    std::memcpy(block.data() + (m - digestLen), digest->GetDigest(), digestLen);

    TGiantTemps temps;
    GiantInt x = temps.Take();
    pbtog(block.data(), static_cast<int32_t>(m), x, true);
    // Written in the fixed length of the modulus, as peers require; a signature is public.
    std::vector<uint8_t> signature(k);
    PrivatePower(x, signature.data(), k);
    ct::Declassify(signature.data(), signature.size());
    FSignatureValue->Clear();
    FSignatureValue->WriteBuffer(signature.data(), static_cast<int32_t>(k));
}

void TKX_RSACryptography::VerifyPkcs1(const TDigestFeed& Feed, const void* SignData, uint32_t SignSize,
                                      String& DigestOID, String& DigestHex) {
    const int32_t bits = bitlen(FKeyNPub.get());
    if (bits < kPkcs1MinBits) Error(sRSAKeyTooShortPkcs1, {bits, kPkcs1MinBits});
    const uint32_t m = EncodedBlockLen(bits);

    // Leading zero octets carry nothing: short and fixed-length forms read the same.
    const auto* signature = static_cast<const uint8_t*>(SignData);
    while (SignSize > 0 && *signature == 0) {
        ++signature;
        --SignSize;
    }
    // The signature and its power are public: a giant of the component's own, not a pool
    // temporary whose release would wipe it.
    GiantInt x = FSignatureNumber.get();
    if (SignSize > CipherBlockLen(bits)) Error(sRSAVerifyInvalidFormat, {GetName()});
    pbtog(signature, static_cast<int32_t>(SignSize), x, true);
    if (compg(x, FKeyNPub.get()) >= 0) Error(sRSAVerifyInvalidFormat, {GetName()});  // must be below n
    FPublicModulus.Power(x, FKeyE.get(), FKeyNPub.get());
    const int32_t length = bytelen(x);
    if (length == 0) Error(sRSAVerifyNullSignature, {GetName()});
    String block(static_cast<size_t>(length), '\0');
    gtopb(x, block.data(), length, true);

    // A block in the frame of the one verified before reads as that frame's digest and the octets
    // after it; any other is parsed: what follows the padding must be one DigestInfo and nothing else.
    const auto* octets = reinterpret_cast<const uint8_t*>(block.data());
    if (!FVerifyFrame.Match(octets, static_cast<uint32_t>(length), DigestOID, DigestHex)) {
        if (!EmsaDecodePkcs1(octets, static_cast<uint32_t>(length), DigestOID, DigestHex))
            Error(sRSAVerifyInvalidFormat, {GetName()});
        VerifyingDigest(DigestOID);
        // The whole block must be the one this kit writes for the digest it names: any other padding
        // length, parameters or extra content is a forgery attempt, not a variant.
        uint32_t infoLen = 0;
        FVerifyFrame.Block(DigestOID, static_cast<uint32_t>(DigestHex.size() / 2), m, infoLen);
        if (!FVerifyFrame.Match(octets, static_cast<uint32_t>(length), DigestOID, DigestHex))
            Error(sRSAVerifyInvalidFormat, {GetName()});
    }
    TKX_Digest* digest = VerifyingDigest(DigestOID);
    Feed(digest);
    if (!vcl::SameText(digest->GetDigestHex(), DigestHex)) Error(sRSAVerifyError, {GetName()});
}

TKX_Digest* TKX_RSACryptography::VerifyingDigest(const String& DigestOID) {
    if (!FVerifyingDigest || DigestOID != FVerifyingDigestOID) {
        FVerifyingDigest.reset(CreateVerifyingDigest(DigestOID));
        if (!FVerifyingDigest) Error(sUnknownDigest, {DigestOID});
        FVerifyingDigestOID = DigestOID;
    }
    return FVerifyingDigest.get();
}

}  // namespace kx
