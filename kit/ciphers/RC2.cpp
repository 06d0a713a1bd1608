// RC2 (RFC 2268).
#include "RC2.h"

#include <algorithm>
#include <cstring>

#include "BlockBytes.h"
#include "KXUtils.h"
#include "RC2Tables.h"

namespace kx {
namespace {

// The expanded key L: 128 bytes, read as 64 little-endian 16-bit key words K[0] to K[63].
constexpr int32_t KeyTableByteLen = 128;
// 1024 bits, the largest effective key length; RC2KeySetup also uses it for 0 and for anything
// larger.
constexpr uint32_t MaxEffectiveBits = 8 * KeyTableByteLen;
using KeyWord = LittleEndianWord<uint16_t>;

// One mixing round: each word absorbs the next key word and a choice of the other three, then
// rotates by 1, 2, 3 and 5 bits.
inline void Mix(uint16_t& r0, uint16_t& r1, uint16_t& r2, uint16_t& r3, const KeyWord* k) {
    r0 = ROTATE_L16(static_cast<uint16_t>(r0 + k[0] + (r3 & r2) + (~r3 & r1)), 1);
    r1 = ROTATE_L16(static_cast<uint16_t>(r1 + k[1] + (r0 & r3) + (~r0 & r2)), 2);
    r2 = ROTATE_L16(static_cast<uint16_t>(r2 + k[2] + (r1 & r0) + (~r1 & r3)), 3);
    r3 = ROTATE_L16(static_cast<uint16_t>(r3 + k[3] + (r2 & r1) + (~r2 & r0)), 5);
}

// Adds to each word the key word picked by the low six bits of the word updated just before it (r3
// for r0, then r0, r1, r2), so the index stays below 64.
inline void Mash(uint16_t& r0, uint16_t& r1, uint16_t& r2, uint16_t& r3, const KeyWord* k) {
    r0 = static_cast<uint16_t>(r0 + k[r3 & 63]);
    r1 = static_cast<uint16_t>(r1 + k[r0 & 63]);
    r2 = static_cast<uint16_t>(r2 + k[r1 & 63]);
    r3 = static_cast<uint16_t>(r3 + k[r2 & 63]);
}

// Inverse of Mix with the same four key words.
inline void Unmix(uint16_t& r0, uint16_t& r1, uint16_t& r2, uint16_t& r3, const KeyWord* k) {
    r3 = static_cast<uint16_t>(ROTATE_R16(r3, 5) - k[3] - (r2 & r1) - (~r2 & r0));
    r2 = static_cast<uint16_t>(ROTATE_R16(r2, 3) - k[2] - (r1 & r0) - (~r1 & r3));
    r1 = static_cast<uint16_t>(ROTATE_R16(r1, 2) - k[1] - (r0 & r3) - (~r0 & r2));
    r0 = static_cast<uint16_t>(ROTATE_R16(r0, 1) - k[0] - (r3 & r2) - (~r3 & r1));
}

// Reverses Mash from r3 back to r0, so each index word still holds the value Mash read: r0 goes
// last, once r3 is restored.
inline void Unmash(uint16_t& r0, uint16_t& r1, uint16_t& r2, uint16_t& r3, const KeyWord* k) {
    r3 = static_cast<uint16_t>(r3 - k[r2 & 63]);
    r2 = static_cast<uint16_t>(r2 - k[r1 & 63]);
    r1 = static_cast<uint16_t>(r1 - k[r0 & 63]);
    r0 = static_cast<uint16_t>(r0 - k[r3 & 63]);
}

// The encryption rounds over the halves R0 R1 and R2 R3, each little-endian.
inline BlockHalves EncryptHalves(const KeyWord* k, BlockHalves h) {
    uint16_t r0 = static_cast<uint16_t>(h.first), r1 = static_cast<uint16_t>(h.first >> 16);
    uint16_t r2 = static_cast<uint16_t>(h.second), r3 = static_cast<uint16_t>(h.second >> 16);
    // Five mixing rounds on key words 0 to 19, a mash, six on 20 to 43, a mash, then five on 44 to
    // 63: each of the 64 words feeds exactly one round.
    for (int round = 0; round < 5; ++round) Mix(r0, r1, r2, r3, k + 4 * round);
    Mash(r0, r1, r2, r3, k);
    for (int round = 5; round < 11; ++round) Mix(r0, r1, r2, r3, k + 4 * round);
    Mash(r0, r1, r2, r3, k);
    for (int round = 11; round < 16; ++round) Mix(r0, r1, r2, r3, k + 4 * round);
    return {uint32_t{r1} << 16 | r0, uint32_t{r3} << 16 | r2};
}

}  // namespace

void RC2KeySetup(const void* Key, int32_t KeyByteLen, uint32_t EffectiveBits, void* ExtKey) {
    uint8_t l[KeyTableByteLen] = {};
    // A negative length counts as no key, and bytes past the 128th are ignored.
    const int32_t keyLen = std::clamp(KeyByteLen, 0, KeyTableByteLen);
    if (keyLen > 0) std::memcpy(l, Key, keyLen);
    // The expansion below needs at least one key byte; the zero byte stands in for none.
    const int32_t t = std::max(keyLen, 1);
    // Fills L past the key: each byte is the pi entry of the previous byte plus the byte t places
    // back, the sum wrapping at eight bits; a 128-byte key skips this loop.
    for (int32_t i = t; i < KeyTableByteLen; ++i)
        l[i] = RC2PiTable[static_cast<uint8_t>(l[i - 1] + l[i - t])];

    const uint32_t t1 =
        EffectiveBits == 0 || EffectiveBits > MaxEffectiveBits ? MaxEffectiveBits : EffectiveBits;
    // Example: 63 effective bits give t8 = 8 and tm = 0xFF >> 1 = 0x7F, so byte 120 keeps seven
    // bits before its lookup.
    const int32_t t8 = static_cast<int32_t>((t1 + 7) / 8);
    const uint8_t tm = static_cast<uint8_t>(0xFF >> (8 * t8 - t1));
    l[KeyTableByteLen - t8] = RC2PiTable[l[KeyTableByteLen - t8] & tm];
    // Works back from byte 127 - t8 to byte 0, each the pi entry of the next byte XOR the byte t8
    // ahead, so every byte below the reduced one depends on it.
    for (int32_t i = KeyTableByteLen - 1 - t8; i >= 0; --i)
        l[i] = RC2PiTable[l[i + 1] ^ l[i + t8]];

    // The key words hold their bytes least significant first on every host: L's bytes are K as they stand.
    std::memcpy(ExtKey, l, KeyTableByteLen);
}

// Encrypts the 8-byte block in place, its two halves read and written least significant byte
// first.
void RC2BlockEncrypt(const void* ExtKey, void* Block) {
    uint8_t* bytes = static_cast<uint8_t*>(Block);
    StoreLittleEndianHalves(
        bytes, EncryptHalves(static_cast<const RC2ExtendedKey*>(ExtKey)->K, LoadLittleEndianHalves(bytes)));
}

void RC2CBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    const KeyWord* k = static_cast<const RC2ExtendedKey*>(ExtKey)->K;
    CBCEncryptWords<TByteOrder::LittleEndian>(In, Out, BlockCount, Vector,
                                              [k](BlockHalves h) { return EncryptHalves(k, h); });
}

// Runs EncryptHalves backwards: Unmix with key words 60 to 63 down to 0 to 3, and Unmash wherever
// Mash stood, on the block in place.
void RC2BlockDecrypt(const void* ExtKey, void* Block) {
    const KeyWord* k = static_cast<const RC2ExtendedKey*>(ExtKey)->K;
    uint8_t* bytes = static_cast<uint8_t*>(Block);
    uint16_t r0 = LoadLittleEndian16(bytes), r1 = LoadLittleEndian16(bytes + 2), r2 = LoadLittleEndian16(bytes + 4),
             r3 = LoadLittleEndian16(bytes + 6);
    for (int round = 15; round >= 11; --round) Unmix(r0, r1, r2, r3, k + 4 * round);
    Unmash(r0, r1, r2, r3, k);
    for (int round = 10; round >= 5; --round) Unmix(r0, r1, r2, r3, k + 4 * round);
    Unmash(r0, r1, r2, r3, k);
    for (int round = 4; round >= 0; --round) Unmix(r0, r1, r2, r3, k + 4 * round);
    StoreLittleEndianQuarters(bytes, r0, r1, r2, r3);
}

}  // namespace kx
