// The PKCS #1 paddings as free functions over caller-owned buffers: the v1.5 encryption block (type 2),
// OAEP with MGF1 as in v2.0 (with an encoding parameter), and the v1.5 signature block (type 1) around a
// DER DigestInfo. The hash and the random octets come from the caller, so that the RSA component feeds
// its digest component and the secure source, and a test any digest and a fixed seed.
//
// Every block here is the encoded block of m = (B - 1) div 8 octets for a modulus of B bits: it has no
// leading zero octet, and read big-endian it is the number of the standard encodings. Decoders read
// the given octets only, whatever they hold, and raise nothing for a malformed block. The encryption
// decoders read the whole block whatever it holds and decide only at the end, so that their timing
// does not tell where a block breaks; the octet 00h that leads the standard k-octet block lies outside
// EM and is the caller's to check.
#pragma once

#include <cstdint>
#include <functional>

#include "SysUtils.h"

namespace kx {

using vcl::String;

enum TRSAEncryptionScheme : uint8_t { esPkcs1, esOaep, esPlain };

inline constexpr uint8_t RSA_EME_PKCS1_BEGIN = 0x02;
inline constexpr uint8_t RSA_EME_PKCS1_END = 0x00;
inline constexpr uint8_t RSA_EME_OAEP_PADC = 0x00;
inline constexpr uint8_t RSA_EME_OAEP_DELIM = 0x01;
inline constexpr uint8_t RSA_EMSA_PKCS1_BEGIN = 0x01;
inline constexpr uint8_t RSA_EMSA_PKCS1_PADC = 0xFF;
inline constexpr uint8_t RSA_EMSA_PKCS1_END = 0x00;

// A hash for the paddings: Calc writes the Length-octet digest of Size octets at Data into Digest.
struct TPaddingDigest {
    uint32_t Length;
    std::function<void(const uint8_t* Data, uint32_t Size, uint8_t* Digest)> Calc;
};
// Fills Count octets at Buffer with random octets.
using TPaddingRandom = std::function<void(uint8_t* Buffer, uint32_t Count)>;

// ---- EME PKCS #1 v1.5 (type 2) --------------------------------------------------------------------
// EM := 02h, p = M - DataLen - 2 non-zero random octets, 00h, the data. Random is asked once for the
// p octets, then once for each single octet that came out 00h, until none does. False, with EM
// untouched, when fewer than 8 padding octets fit (M < DataLen + 10).
bool EmeEncodePkcs1(const void* Data, uint32_t DataLen, uint32_t M, const TPaddingRandom& Random, uint8_t* EM);
// Data points into EM after the first 00h that follows EM[0] = 02h, DataLen counts the octets up to
// EM[M - 1]. False when M is 0, EM[0] is not 02h, no 00h follows it or fewer than 8 (non-zero)
// padding octets precede that 00h.
bool EmeDecodePkcs1(uint8_t* EM, uint32_t M, uint32_t& DataLen, uint8_t*& Data);

// ---- EME-OAEP with MGF1 -----------------------------------------------------------------------------
// Target[0 .. MaskLen - 1] ^= MGF1(Seed, MaskLen): the digests of Seed followed by the counter 0, 1, ...
// as four big-endian octets, concatenated. Seed and Target must not overlap.
void GenerateAndXorMask(const uint8_t* Seed, uint32_t SeedLen, uint32_t MaskLen, const TPaddingDigest& Digest,
                        uint8_t* Target);
// EM := maskedSeed (h = Digest.Length octets) then maskedDB (M - h octets), DB being the digest of
// the ParamLen octets of Param, M - DataLen - 2h - 1 octets 00h, 01h, the data. The seed is what
// Random writes in one call of h octets (a caller may hand out a fixed seed). Digests are taken in
// this order: the parameter, the mask of DB, the mask of the seed. False, with EM untouched, when
// M < DataLen + 2h + 1.
bool EmeEncodeOaep(const void* Data, uint32_t DataLen, uint32_t M, const void* Param, uint32_t ParamLen,
                   const TPaddingDigest& Digest, const TPaddingRandom& Random, uint8_t* EM);
// Unmasks EM in place (seed, then DB), then compares the first h octets of DB with the digest of
// Param and skips the 00h octets after them; the octet reached must be 01h. Data then points into EM
// after it and DataLen counts the octets up to EM[M - 1]. False when M < 2h + 1, the digest differs
// or no 01h ends the run; EM is left unmasked whenever M allowed unmasking.
bool EmeDecodeOaep(uint8_t* EM, uint32_t M, const void* Param, uint32_t ParamLen, const TPaddingDigest& Digest,
                   uint32_t& DataLen, uint8_t*& Data);

// ---- EMSA PKCS #1 v1.5 (type 1) -------------------------------------------------------------------
// The DER DigestInfo SEQUENCE { SEQUENCE { OBJECT IDENTIFIER, NULL }, OCTET STRING }, as octets, for a
// dotted identifier and the digest as hex. Raises what the DER unit raises for a malformed identifier.
String EmsaDigestInfo(const String& DigestOID, const String& DigestHex);
// The M-octet signature block 01h, M - T - 2 octets FFh (possibly none), 00h, Info (T octets); the
// empty string when Info does not fit (M < T + 2).
String EmsaEncodePkcs1(const String& Info, uint32_t M);
// Reads a signature block of Length octets: 01h, a run of FFh of any length, 00h, then exactly one
// DER element with nothing after it. DigestOID := the identifier of its first child's first child,
// then DigestHex := its second child's content as upper-case hex. False when the frame is wrong, no
// octet follows the 00h, the DER does not parse or a child is missing (and for a Length of 0 or
// above 2^31 - 1); an out string set before the failure keeps its new value. The NULL and any
// further elements are not looked at: a caller that wants the exact block compares it with
// EmsaEncodePkcs1 of the DigestInfo it expects.
bool EmsaDecodePkcs1(const uint8_t* Block, uint32_t Length, String& DigestOID, String& DigestHex);

// The signature block of one digest identifier, digest length and M without the digest: a component
// signs and verifies with the same three call after call, so the DER is written once, not per call.
class TEmsaFrame {
public:
    // EmsaEncodePkcs1(EmsaDigestInfo(DigestOID, DigestLen octets 00h), M), and the DigestInfo's
    // length T in InfoLen; worked out again only when one of the three differs from the call before
    // (raising, and leaving the frame as it was, for a malformed identifier). Empty when the
    // DigestInfo does not fit.
    const String& Block(const String& DigestOID, uint32_t DigestLen, uint32_t M, uint32_t& InfoLen);
    // Whether the Length octets at Block are the last Block but for the digest in its last DigestLen
    // octets; DigestOID and DigestHex (upper-case) are then set as EmsaDecodePkcs1 reads them, and
    // the block is exactly EmsaEncodePkcs1 of their DigestInfo. False before any Block, when it was
    // empty, and for every other block, which leaves both untouched.
    bool Match(const uint8_t* Block, uint32_t Length, String& DigestOID, String& DigestHex) const;

private:
    bool FSet = false;
    String FOID;
    uint32_t FDigestLen = 0, FM = 0, FInfoLen = 0;
    String FBlock;
};

}  // namespace kx
