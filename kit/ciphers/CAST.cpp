// CAST-128 after RFC 2144, with 16 rounds whatever the key length.
//
// The extended key stores each rotation 16 more than the RFC's. Rotating 16 further only swaps the
// halves of the round function's word I, so the S-box input bytes are simply taken from the other
// half; the layout is visible to users of the extended key and so is kept.
#include "CAST.h"

#include <algorithm>
#include <cstring>

#include "BlockBytes.h"
#include "CASTTables.h"
#include "KXUtils.h"

namespace kx {
namespace {

constexpr int32_t CASTKeyByteLen = 16;

// ---- Key schedule -------------------------------------------------------------------------------

const uint32_t* const S5 = CASTSBoxes[4];
const uint32_t* const S6 = CASTSBoxes[5];
const uint32_t* const S7 = CASTSBoxes[6];
const uint32_t* const S8 = CASTSBoxes[7];

// The sixteen bytes x0..xF or z0..zF of the RFC, most significant first within each word.
using KeyBytes = uint8_t[16];

inline uint32_t Word(const KeyBytes& b, int i) { return LoadBigEndian32(b + 4 * i); }
inline void SetWord(KeyBytes& b, int i, uint32_t v) { StoreBigEndian32(b + 4 * i, v); }

void ZFromX(const KeyBytes& x, KeyBytes& z) {
    SetWord(z, 0, Word(x, 0) ^ S5[x[13]] ^ S6[x[15]] ^ S7[x[12]] ^ S8[x[14]] ^ S7[x[8]]);
    SetWord(z, 1, Word(x, 2) ^ S5[z[0]] ^ S6[z[2]] ^ S7[z[1]] ^ S8[z[3]] ^ S8[x[10]]);
    SetWord(z, 2, Word(x, 3) ^ S5[z[7]] ^ S6[z[6]] ^ S7[z[5]] ^ S8[z[4]] ^ S5[x[9]]);
    SetWord(z, 3, Word(x, 1) ^ S5[z[10]] ^ S6[z[9]] ^ S7[z[11]] ^ S8[z[8]] ^ S6[x[11]]);
}

void XFromZ(const KeyBytes& z, KeyBytes& x) {
    SetWord(x, 0, Word(z, 2) ^ S5[z[5]] ^ S6[z[7]] ^ S7[z[4]] ^ S8[z[6]] ^ S7[z[0]]);
    SetWord(x, 1, Word(z, 0) ^ S5[x[0]] ^ S6[x[2]] ^ S7[x[1]] ^ S8[x[3]] ^ S8[z[2]]);
    SetWord(x, 2, Word(z, 1) ^ S5[x[7]] ^ S6[x[6]] ^ S7[x[5]] ^ S8[x[4]] ^ S5[z[1]]);
    SetWord(x, 3, Word(z, 3) ^ S5[x[10]] ^ S6[x[9]] ^ S7[x[11]] ^ S8[x[8]] ^ S6[z[3]]);
}

// Each subkey is S5[b0] ^ S6[b1] ^ S7[b2] ^ S8[b3] ^ S(5+j)[b4] over the bytes just computed (z in
// groups 0 and 2, x in groups 1 and 3), j being the subkey's place in its group of four.
constexpr uint8_t SubkeyBytes[4][4][5] = {
    {{8, 9, 7, 6, 2}, {10, 11, 5, 4, 6}, {12, 13, 3, 2, 9}, {14, 15, 1, 0, 12}},
    {{3, 2, 12, 13, 8}, {1, 0, 14, 15, 13}, {7, 6, 8, 9, 3}, {5, 4, 10, 11, 7}},
    {{3, 2, 12, 13, 9}, {1, 0, 14, 15, 12}, {7, 6, 8, 9, 2}, {5, 4, 10, 11, 6}},
    {{8, 9, 7, 6, 3}, {10, 11, 5, 4, 7}, {12, 13, 3, 2, 8}, {14, 15, 1, 0, 13}},
};

// K1 to K32: the RFC runs the same sixteen-subkey pass twice, the second carrying on from the x
// bytes the first left behind.
void ComputeSubkeys(const KeyBytes& key, uint32_t (&k)[32]) {
    KeyBytes x, z;
    std::memcpy(x, key, sizeof x);
    for (int pass = 0; pass < 2; ++pass) {
        for (int group = 0; group < 4; ++group) {
            const bool fromZ = group % 2 == 0;
            if (fromZ)
                ZFromX(x, z);
            else
                XFromZ(z, x);
            const KeyBytes& b = fromZ ? z : x;
            for (int j = 0; j < 4; ++j) {
                const uint8_t* pick = SubkeyBytes[group][j];
                k[16 * pass + 4 * group + j] = S5[b[pick[0]]] ^ S6[b[pick[1]]] ^ S7[b[pick[2]]] ^
                                               S8[b[pick[3]]] ^ CASTSBoxes[4 + j][b[pick[4]]];
            }
        }
    }
}

// ---- Rounds -------------------------------------------------------------------------------------

const uint32_t* const S1 = CASTSBoxes[0];
const uint32_t* const S2 = CASTSBoxes[1];
const uint32_t* const S3 = CASTSBoxes[2];
const uint32_t* const S4 = CASTSBoxes[3];

// Round function of the given RFC type on D with the subkey pair at Pair.
template <int Type>
inline uint32_t RoundFunction(uint32_t d, const uint8_t* pair) {
    const uint32_t km = LoadLittleEndian32(pair);
    const uint32_t rotation = LoadLittleEndian32(pair + 4);
    uint32_t i;
    if constexpr (Type == 1)
        i = ROTATE_LEFT(km + d, rotation);
    else if constexpr (Type == 2)
        i = ROTATE_LEFT(km ^ d, rotation);
    else
        i = ROTATE_LEFT(km - d, rotation);
    // With the extra 16-bit turn the RFC's Ia, Ib, Ic, Id sit at bits 8-15, 0-7, 24-31, 16-23.
    const uint32_t a = S1[(i >> 8) & 0xFF];
    const uint32_t b = S2[i & 0xFF];
    const uint32_t c = S3[i >> 24];
    const uint32_t e = S4[(i >> 16) & 0xFF];
    if constexpr (Type == 1)
        return ((a ^ b) - c) + e;
    else if constexpr (Type == 2)
        return ((a - b) + c) ^ e;
    else
        return ((a + b) ^ c) - e;
}

// The halves alternate roles instead of being swapped, so after 16 rounds r holds R16 and l L16:
// the block is written (R16, L16).
inline BlockHalves EncryptHalves(const uint8_t* k, uint32_t l, uint32_t r) {
    l ^= RoundFunction<1>(r, k + 0);
    r ^= RoundFunction<2>(l, k + 8);
    l ^= RoundFunction<3>(r, k + 16);
    r ^= RoundFunction<1>(l, k + 24);
    l ^= RoundFunction<2>(r, k + 32);
    r ^= RoundFunction<3>(l, k + 40);
    l ^= RoundFunction<1>(r, k + 48);
    r ^= RoundFunction<2>(l, k + 56);
    l ^= RoundFunction<3>(r, k + 64);
    r ^= RoundFunction<1>(l, k + 72);
    l ^= RoundFunction<2>(r, k + 80);
    r ^= RoundFunction<3>(l, k + 88);
    l ^= RoundFunction<1>(r, k + 96);
    r ^= RoundFunction<2>(l, k + 104);
    l ^= RoundFunction<3>(r, k + 112);
    r ^= RoundFunction<1>(l, k + 120);
    return {r, l};
}

}  // namespace

void CASTKeySetup(const void* Key, int32_t KeyByteLen, void* ExtKey) {
    KeyBytes key{};
    if (Key != nullptr)
        std::memcpy(key, Key, static_cast<size_t>(std::clamp(KeyByteLen, 0, CASTKeyByteLen)));
    uint32_t k[32];
    ComputeSubkeys(key, k);
    auto* out = static_cast<uint8_t*>(ExtKey);
    for (int i = 0; i < 16; ++i) {
        StoreLittleEndian32(out + 8 * i, k[i]);
        StoreLittleEndian32(out + 8 * i + 4, (k[16 + i] + 16) & 31);
    }
}

void CASTBlockEncrypt(const void* ExtKey, void* Block) {
    auto* block = static_cast<uint8_t*>(Block);
    const BlockHalves in = LoadBigEndianHalves(block);
    StoreBigEndianHalves(block, EncryptHalves(static_cast<const uint8_t*>(ExtKey), in.first, in.second));
}

void CASTCBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    const auto* k = static_cast<const uint8_t*>(ExtKey);
    CBCEncryptHalves(
        static_cast<const uint8_t*>(In), static_cast<uint8_t*>(Out), BlockCount, static_cast<uint8_t*>(Vector),
        LoadBigEndianHalves,
        [k](BlockHalves h) { return EncryptHalves(k, h.first, h.second); },
        [](uint8_t* bytes, BlockHalves h) { StoreBigEndianHalves(bytes, h); });
}

// The same network with the subkeys (and their round types) from 16 down to 1.
void CASTBlockDecrypt(const void* ExtKey, void* Block) {
    const auto* k = static_cast<const uint8_t*>(ExtKey);
    auto* block = static_cast<uint8_t*>(Block);
    uint32_t l = LoadBigEndian32(block);
    uint32_t r = LoadBigEndian32(block + 4);
    l ^= RoundFunction<1>(r, k + 120);
    r ^= RoundFunction<3>(l, k + 112);
    l ^= RoundFunction<2>(r, k + 104);
    r ^= RoundFunction<1>(l, k + 96);
    l ^= RoundFunction<3>(r, k + 88);
    r ^= RoundFunction<2>(l, k + 80);
    l ^= RoundFunction<1>(r, k + 72);
    r ^= RoundFunction<3>(l, k + 64);
    l ^= RoundFunction<2>(r, k + 56);
    r ^= RoundFunction<1>(l, k + 48);
    l ^= RoundFunction<3>(r, k + 40);
    r ^= RoundFunction<2>(l, k + 32);
    l ^= RoundFunction<1>(r, k + 24);
    r ^= RoundFunction<3>(l, k + 16);
    l ^= RoundFunction<2>(r, k + 8);
    r ^= RoundFunction<1>(l, k + 0);
    StoreBigEndianHalves(block, r, l);
}

}  // namespace kx
