// RC5-32 (RFC 2040).
#include "RC5.h"

#include <algorithm>
#include <cstring>

#include "BlockBytes.h"
#include "KXUtils.h"

namespace kx {
namespace {

constexpr uint32_t MagicP = 0xB7E15163;  // Odd((e - 2) * 2^32)
constexpr uint32_t MagicQ = 0x9E3779B9;  // Odd((phi - 1) * 2^32)

// The stored count is clamped again so that a damaged buffer cannot lead past S[63].
inline uint32_t StoredRounds(const RC5ExtendedKey& key) {
    return std::min(static_cast<uint32_t>(key.Rounds), static_cast<uint32_t>(RC5MaxRounds));
}

inline BlockHalves EncryptWords(const RC5ExtendedKey& key, BlockHalves words) {
    const uint32_t rounds = StoredRounds(key);
    uint32_t a = words.first + key.S[0];
    uint32_t b = words.second + key.S[1];
    for (uint32_t k = 1; k <= rounds; ++k) {
        a = ROTATE_LEFT(a ^ b, b) + key.S[2 * k];
        b = ROTATE_LEFT(b ^ a, a) + key.S[2 * k + 1];
    }
    return {a, b};
}

}  // namespace

void RC5KeySetup(const void* Key, int32_t KeyByteLen, int32_t Rounds, void* ExtKey) {
    const int32_t keyLen = std::clamp(KeyByteLen, 0, RC5MaxKeyByteLen);
    const int32_t rounds = std::clamp(Rounds, 0, RC5MaxRounds);

    uint8_t keyBytes[RC5MaxKeyByteLen] = {};
    if (keyLen > 0) std::memcpy(keyBytes, Key, keyLen);
    uint32_t l[RC5MaxKeyByteLen / 4];
    for (int32_t i = 0; i < RC5MaxKeyByteLen / 4; ++i) l[i] = LoadLittleEndian32(keyBytes + 4 * i);
    const uint32_t c = std::max((keyLen + 3) / 4, 1);  // an empty key is one zero word
    const uint32_t t = 2 * (rounds + 1);

    RC5ExtendedKey& key = *static_cast<RC5ExtendedKey*>(ExtKey);
    key.S[0] = MagicP;
    for (int i = 1; i < 64; ++i) key.S[i] = key.S[i - 1] + MagicQ;

    uint32_t a = 0, b = 0, i = 0, j = 0;
    for (uint32_t n = 3 * std::max(t, c); n > 0; --n) {
        a = key.S[i] = ROTATE_LEFT(key.S[i] + a + b, 3);
        b = l[j] = ROTATE_LEFT(l[j] + a + b, a + b);
        i = i + 1 == t ? 0 : i + 1;
        j = j + 1 == c ? 0 : j + 1;
    }
    key.Rounds = rounds;
}

void RC5BlockEncrypt(const void* ExtKey, void* Block) {
    const RC5ExtendedKey& key = *static_cast<const RC5ExtendedKey*>(ExtKey);
    uint8_t* bytes = static_cast<uint8_t*>(Block);
    StoreLittleEndianHalves(bytes, EncryptWords(key, LoadLittleEndianHalves(bytes)));
}

void RC5CBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    const RC5ExtendedKey& key = *static_cast<const RC5ExtendedKey*>(ExtKey);
    CBCEncryptHalves(
        static_cast<const uint8_t*>(In), static_cast<uint8_t*>(Out), BlockCount, static_cast<uint8_t*>(Vector),
        LoadLittleEndianHalves,
        [&key](BlockHalves words) { return EncryptWords(key, words); },
        [](uint8_t* bytes, BlockHalves words) { StoreLittleEndianHalves(bytes, words); });
}

void RC5BlockDecrypt(const void* ExtKey, void* Block) {
    const RC5ExtendedKey& key = *static_cast<const RC5ExtendedKey*>(ExtKey);
    const uint32_t rounds = StoredRounds(key);
    uint8_t* bytes = static_cast<uint8_t*>(Block);
    uint32_t a = LoadLittleEndian32(bytes);
    uint32_t b = LoadLittleEndian32(bytes + 4);
    for (uint32_t k = rounds; k >= 1; --k) {
        b = ROTATE_RIGHT(b - key.S[2 * k + 1], a) ^ a;
        a = ROTATE_RIGHT(a - key.S[2 * k], b) ^ b;
    }
    StoreLittleEndianHalves(bytes, a - key.S[0], b - key.S[1]);
}

}  // namespace kx
