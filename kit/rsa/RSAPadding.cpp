/*
 * Builds and checks the PKCS #1 blocks in caller buffers: type-2 and OAEP encryption blocks, and
 * type-1 signature blocks around a DigestInfo. The encoders fill EM from the data, a caller's
 * random source and a caller's digest. The decoders check EM in place and return a pointer into
 * it, so the data stays valid only while EM does. TEmsaFrame keeps one signature block, with a
 * zero digest, keyed by identifier, digest length and M. Later blocks are compared with it in
 * place of a full DER parse.
 */
#include "RSAPadding.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "ConstantTime.h"
#include "KXDER.h"
#include "KXUtils.h"

namespace kx {

namespace {

// The least number of non-zero padding octets in a type-2 block.
constexpr uint32_t kPkcs1MinPadding = 8;

}  // namespace

// ---- EME PKCS #1 v1.5 -----------------------------------------------------------------------------

bool EmeEncodePkcs1(const void* Data, uint32_t DataLen, uint32_t M, const TPaddingRandom& Random, uint8_t* EM) {
    if (M < DataLen + kPkcs1MinPadding + 2) return false;
    // Example: M = 127, DataLen = 16 gives p = 109 padding octets, with data at EM[111 .. 126].
    const uint32_t p = M - DataLen - 2;
    EM[0] = RSA_EME_PKCS1_BEGIN;
    Random(EM + 1, p);
    for (uint32_t i = 1; i <= p; ++i)
        while (EM[i] == 0) Random(EM + i, 1);
    EM[p + 1] = RSA_EME_PKCS1_END;
    // Data is not read when DataLen is 0, so it may then be any pointer.
    if (DataLen != 0) std::memcpy(EM + p + 2, Data, DataLen);
    return true;
}

bool EmeDecodePkcs1(uint8_t* EM, uint32_t M, uint32_t& DataLen, uint8_t*& Data) {
    if (M == 0) return false;  // the length is public, the content is not
    // Every octet is read and the verdict is built from masks, so that neither the time taken nor
    // the moment of refusal tells where a malformed block breaks.
    uint32_t good = ct::mask_equal<uint32_t>(EM[0], RSA_EME_PKCS1_BEGIN), found = 0, end = 0;
    for (uint32_t i = 1; i < M; ++i) {
        const uint32_t isEnd = ct::mask_equal<uint32_t>(EM[i], RSA_EME_PKCS1_END);
        // end keeps the index of the first 00h only, because ~found stops later matches from
        // replacing it.
        end = ct::select<uint32_t>(isEnd & ~found, i, end);
        found |= isEnd;
    }
    // Example: end = 9 leaves 8 padding octets and passes; end = 8 leaves 7 and fails. Being
    // before the first 00h, the padding octets are non-zero.
    good &= found & ct::mask_less<uint32_t>(kPkcs1MinPadding, end);  // octets 1 .. end - 1 are the padding
    // The verdict is reported, and the data's length shows in the output: both become public here.
    if (ct::declassify(good) == 0) return false;
    end = ct::declassify(end);
    Data = EM + end + 1;
    // Example: M = 127, end = 110 gives Data = EM + 111 and DataLen = 16.
    DataLen = M - (end + 1);
    return true;
}

// ---- EME-OAEP -------------------------------------------------------------------------------------

void GenerateAndXorMask(const uint8_t* Seed, uint32_t SeedLen, uint32_t MaskLen, const TPaddingDigest& Digest,
                        uint8_t* Target) {
    std::vector<uint8_t> buffer(Seed, Seed + SeedLen), mask(Digest.Length);
    // Four octets follow the seed for the counter, rewritten on each round.
    buffer.resize(SeedLen + 4);
    for (uint32_t counter = 0, done = 0; done < MaskLen; ++counter) {
        // The counter goes in big-endian: i = 0 takes bits 24 to 31.
        for (int i = 0; i < 4; ++i) buffer[SeedLen + i] = static_cast<uint8_t>(counter >> (24 - 8 * i));
        Digest.Calc(buffer.data(), SeedLen + 4, mask.data());
        // The last digest is cut to fit: h = 20, MaskLen = 50 uses counters 0 to 2, and only 10
        // octets of the third.
        for (uint32_t i = 0; i < Digest.Length && done < MaskLen; ++i) Target[done++] ^= mask[i];
    }
}

bool EmeEncodeOaep(const void* Data, uint32_t DataLen, uint32_t M, const void* Param, uint32_t ParamLen,
                   const TPaddingDigest& Digest, const TPaddingRandom& Random, uint8_t* EM) {
    const uint32_t h = Digest.Length;
    // Example: h = 20, M = 127 admits up to 86 data octets.
    if (M < DataLen + 2 * h + 1) return false;
    // EM = seed (h) | DB (M - h), DB = pHash (h) | 00h ... | 01h | data.
    uint8_t* db = EM + h;
    Digest.Calc(static_cast<const uint8_t*>(Param), ParamLen, db);
    std::memset(db + h, RSA_EME_OAEP_PADC, M - DataLen - 2 * h - 1);
    // This is EM[M - DataLen - 1], just before the data. When the zero run is empty, the 01h
    // directly follows pHash.
    db[M - h - DataLen - 1] = RSA_EME_OAEP_DELIM;
    if (DataLen != 0) std::memcpy(EM + (M - DataLen), Data, DataLen);
    Random(EM, h);
    // DB is masked by the seed, then the seed by the masked DB. Decoding must undo the two in
    // reverse order.
    GenerateAndXorMask(EM, h, M - h, Digest, db);
    GenerateAndXorMask(db, M - h, h, Digest, EM);
    return true;
}

bool EmeDecodeOaep(uint8_t* EM, uint32_t M, const void* Param, uint32_t ParamLen, const TPaddingDigest& Digest,
                   uint32_t& DataLen, uint8_t*& Data) {
    const uint32_t h = Digest.Length;
    if (M < 2 * h + 1) return false;
    uint8_t* db = EM + h;
    // The seed's mask depends only on the still-masked DB, so the seed is recovered first.
    GenerateAndXorMask(db, M - h, h, Digest, EM);
    GenerateAndXorMask(EM, h, M - h, Digest, db);
    std::vector<uint8_t> pHash(h);
    Digest.Calc(static_cast<const uint8_t*>(Param), ParamLen, pHash.data());
    uint32_t difference = 0;
    // The differences are gathered by OR with no early exit, and the result is zero only if every
    // octet matches.
    for (uint32_t i = 0; i < h; ++i) difference |= db[i] ^ pHash[i];
    // As for v1.5: the whole run is read and the verdict built from masks.
    uint32_t good = ct::mask_equal<uint32_t>(difference, 0), found = 0, delimiter = 0;
    // The scan starts at 2h, the first DB octet after pHash. Before the first 01h, each octet must
    // be 00h; after it, anything is allowed.
    for (uint32_t i = 2 * h; i < M; ++i) {
        const uint32_t isDelim = ct::mask_equal<uint32_t>(EM[i], RSA_EME_OAEP_DELIM);
        good &= found | isDelim | ct::mask_equal<uint32_t>(EM[i], RSA_EME_OAEP_PADC);
        delimiter = ct::select<uint32_t>(isDelim & ~found, i, delimiter);
        found |= isDelim;
    }
    if (ct::declassify(good & found) == 0) return false;
    delimiter = ct::declassify(delimiter);
    Data = EM + delimiter + 1;
    // Example: M = 127, h = 20, delimiter = 40 gives DataLen = 86.
    DataLen = M - delimiter - 1;
    return true;
}

// ---- EMSA PKCS #1 v1.5 ----------------------------------------------------------------------------

String EmsaDigestInfo(const String& DigestOID, const String& DigestHex) {
    TDerNode root;
    TDerNode* algorithm = root.AddChild();
    algorithm->AddChild()->SetOIDVal(DigestOID);
    algorithm->AddChild()->SetTag(DerTagNull);
    root.AddChild()->SetOctVal(DigestHex);
    // GetDERCode gives hex, so the DER is turned into octets for EmsaEncodePkcs1.
    return HexStrToStr(root.GetDERCode());
}

String EmsaEncodePkcs1(const String& Info, uint32_t M) {
    if (M < Info.size() + 2) return String();
    // Example: a 51-octet Info in M = 127 leaves 127 - 51 - 2 = 74 octets FFh between 01h and 00h.
    String block(M, static_cast<char>(RSA_EMSA_PKCS1_PADC));
    block[0] = static_cast<char>(RSA_EMSA_PKCS1_BEGIN);
    block[M - Info.size() - 1] = static_cast<char>(RSA_EMSA_PKCS1_END);
    std::memcpy(block.data() + (M - Info.size()), Info.data(), Info.size());
    return block;
}

bool EmsaDecodePkcs1(const uint8_t* Block, uint32_t Length, String& DigestOID, String& DigestHex) {
    // Block = 01h | FFh ... | 00h | DigestInfo, the DigestInfo at least one octet long.
    if (Length == 0 || Length > INT32_MAX || Block[0] != RSA_EMSA_PKCS1_BEGIN) return false;
    uint32_t pos = 1;
    while (pos < Length && Block[pos] == RSA_EMSA_PKCS1_PADC) ++pos;
    if (pos >= Length || Block[pos] != RSA_EMSA_PKCS1_END) return false;
    ++pos;
    // An empty rest would also leave the DER parser unbounded.
    if (pos >= Length) return false;
    try {
        TDerNode info;
        // From here, parse errors and missing children raise; both are caught as a refusal.
        info.LoadFromBuffer(Block + pos, static_cast<int32_t>(Length - pos));
        DigestOID = info.GetChild(0)->GetChild(0)->GetOIDVal();
        DigestHex = vcl::UpperCase(info.GetChild(1)->GetOctVal());
    } catch (const EASN1Error&) {
        return false;
    } catch (const vcl::EListError&) {
        return false;
    }
    return true;
}

const String& TEmsaFrame::Block(const String& DigestOID, uint32_t DigestLen, uint32_t M, uint32_t& InfoLen) {
    if (!FSet || DigestLen != FDigestLen || M != FM || DigestOID != FOID) {
        // The digest is left as zeros, two hex digits for each octet. If this raises, no field
        // below has changed yet, so the cache stays as it was.
        const String info = EmsaDigestInfo(DigestOID, String(2 * static_cast<size_t>(DigestLen), '0'));
        FBlock = EmsaEncodePkcs1(info, M);
        // InfoLen is kept even when the block came out empty because the DigestInfo does not fit.
        FInfoLen = static_cast<uint32_t>(info.size());
        FOID = DigestOID;
        FDigestLen = DigestLen;
        FM = M;
        FSet = true;
    }
    InfoLen = FInfoLen;
    return FBlock;
}

bool TEmsaFrame::Match(const uint8_t* Block, uint32_t Length, String& DigestOID, String& DigestHex) const {
    // An empty FBlock covers both cases: no Block call yet, and a DigestInfo that did not fit.
    if (FBlock.empty() || Length != FM) return false;
    // The DigestInfo ends with the OCTET STRING's content, so the digest is the block's last
    // FDigestLen octets, and everything before it must equal the cached block.
    const uint32_t frame = FM - FDigestLen;
    if (std::memcmp(Block, FBlock.data(), frame) != 0) return false;
    DigestOID = FOID;
    DigestHex = BytesToHexStr(Block + frame, static_cast<int32_t>(FDigestLen));
    return true;
}

}  // namespace kx
