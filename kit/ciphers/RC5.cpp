// RC5-32 (RFC 2040).
#include "RC5.h"

#include <algorithm>
#include <cstring>

#include "BlockBytes.h"
#include "BlockRuns.h"
#include "KXUtils.h"

namespace kx {
namespace {

constexpr uint32_t MagicP = 0xB7E15163;  // Odd((e - 2) * 2^32)
constexpr uint32_t MagicQ = 0x9E3779B9;  // Odd((phi - 1) * 2^32)

// The stored count is clamped again so that a damaged buffer cannot lead past S[63].
inline uint32_t StoredRounds(const RC5ExtendedKey& key) {
    // With 31 rounds the last round reads S[2 * 31 + 1], which is S[63], the table's last word.
    return std::min(static_cast<uint32_t>(key.Rounds), static_cast<uint32_t>(RC5MaxRounds));
}

// N blocks' words side by side through the rounds: each half-round waits on the one before, and the
// other blocks' fill that wait.
template <size_t N>
inline void EncryptWords(const RC5ExtendedKey& key, uint32_t (&a)[N], uint32_t (&b)[N]) {
    const uint32_t rounds = StoredRounds(key);
    for (size_t n = 0; n < N; ++n) a[n] += key.S[0], b[n] += key.S[1];
    // Round k uses the pair S[2k] and S[2k+1]; with 0 rounds only the additions of S[0] and S[1]
    // take place.
    for (uint32_t k = 1; k <= rounds; ++k) {
        for (size_t n = 0; n < N; ++n) a[n] = ROTATE_LEFT(a[n] ^ b[n], b[n]) + key.S[2 * k];
        for (size_t n = 0; n < N; ++n) b[n] = ROTATE_LEFT(b[n] ^ a[n], a[n]) + key.S[2 * k + 1];
    }
}

template <size_t N>
inline void DecryptWords(const RC5ExtendedKey& key, uint32_t (&a)[N], uint32_t (&b)[N]) {
    // Rounds are undone last to first, B before A, each by subtracting, rotating right and XORing;
    // with 0 rounds the loop does not run.
    for (uint32_t k = StoredRounds(key); k >= 1; --k) {
        for (size_t n = 0; n < N; ++n) b[n] = ROTATE_RIGHT(b[n] - key.S[2 * k + 1], a[n]) ^ a[n];
        for (size_t n = 0; n < N; ++n) a[n] = ROTATE_RIGHT(a[n] - key.S[2 * k], b[n]) ^ b[n];
    }
    // The additions of S[0] and S[1] come off last, as they went on first.
    for (size_t n = 0; n < N; ++n) a[n] -= key.S[0], b[n] -= key.S[1];
}

// One block as a one-element group, for the CBC chain, where each block waits on the one before.
inline BlockHalves EncryptWords(const RC5ExtendedKey& key, BlockHalves words) {
    uint32_t a[1] = {words.first}, b[1] = {words.second};
    EncryptWords<1>(key, a, b);
    return {a[0], b[0]};
}

// N blocks from in to out (in itself or apart: every block is read before any is written).
template <size_t N, bool Encrypting>
inline void CipherBlocks(const RC5ExtendedKey& key, const uint8_t* in, uint8_t* out) {
    uint32_t a[N], b[N];
    // Block n lies at bytes 8n to 8n+7: A from its first four bytes, B from the next four.
    for (size_t n = 0; n < N; ++n) a[n] = LoadLittleEndian32(in + 8 * n), b[n] = LoadLittleEndian32(in + 8 * n + 4);
    if constexpr (Encrypting)
        EncryptWords<N>(key, a, b);
    else
        DecryptWords<N>(key, a, b);
    for (size_t n = 0; n < N; ++n) StoreLittleEndianHalves(out + 8 * n, a[n], b[n]);
}

// Groups of four blocks side by side, for the shared run loop, which takes the blocks after them
// one by one.
template <bool Encrypting>
void CipherGroups(const uint8_t* extKey, const uint8_t* in, uint8_t* out, uint32_t groupCount) {
    const RC5ExtendedKey& key = *reinterpret_cast<const RC5ExtendedKey*>(extKey);
    for (; groupCount != 0; --groupCount, in += 32, out += 32) CipherBlocks<4, Encrypting>(key, in, out);
}

constexpr TBlockGroups kGroups{4, CipherGroups<true>, CipherGroups<false>};

}  // namespace

void RC5KeySetup(const void* Key, int32_t KeyByteLen, int32_t Rounds, void* ExtKey) {
    const int32_t keyLen = std::clamp(KeyByteLen, 0, RC5MaxKeyByteLen);
    const int32_t rounds = std::clamp(Rounds, 0, RC5MaxRounds);

    uint8_t keyBytes[RC5MaxKeyByteLen] = {};
    // A zeroed 256-byte buffer lets all 64 words be read and pads a partial last word: a 5-byte
    // key gives l[1] with byte 4 in its low byte.
    if (keyLen > 0) std::memcpy(keyBytes, Key, keyLen);
    uint32_t l[RC5MaxKeyByteLen / 4];
    for (int32_t i = 0; i < RC5MaxKeyByteLen / 4; ++i) l[i] = LoadLittleEndian32(keyBytes + 4 * i);
    const uint32_t c = std::max((keyLen + 3) / 4, 1);  // an empty key is one zero word
    // Only t words of S take part: 12 rounds give t = 26, so S[0..25].
    const uint32_t t = 2 * (rounds + 1);

    RC5ExtendedKey& key = *static_cast<RC5ExtendedKey*>(ExtKey);
    key.S[0] = MagicP;
    for (int i = 1; i < 64; ++i) key.S[i] = key.S[i - 1] + MagicQ;

    uint32_t a = 0, b = 0, i = 0, j = 0;
    // Three passes over the longer of the two arrays: 12 rounds and a 16-byte key (t = 26, c = 4)
    // take 78 steps; i cycles through S[0..t-1] and j through l[0..c-1], so other words are
    // untouched.
    for (uint32_t n = 3 * std::max(t, c); n > 0; --n) {
        a = key.S[i] = ROTATE_LEFT(key.S[i] + a + b, 3);
        b = l[j] = ROTATE_LEFT(l[j] + a + b, a + b);
        i = i + 1 == t ? 0 : i + 1;
        j = j + 1 == c ? 0 : j + 1;
    }
    // The block functions take the round count from here, not from the caller.
    key.Rounds = rounds;
}

void RC5BlockEncrypt(const void* ExtKey, void* Block) {
    const RC5ExtendedKey& key = *static_cast<const RC5ExtendedKey*>(ExtKey);
    uint8_t* bytes = static_cast<uint8_t*>(Block);
    StoreLittleEndianHalves(bytes, EncryptWords(key, LoadLittleEndianHalves(bytes)));
}

void RC5CBCEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount, void* Vector) {
    const RC5ExtendedKey& key = *static_cast<const RC5ExtendedKey*>(ExtKey);
    // The load, encrypt and store steps are handed to the shared CBC loop as callables; chaining
    // keeps the blocks sequential, so it uses the one-block EncryptWords.
    CBCEncryptHalves(
        static_cast<const uint8_t*>(In), static_cast<uint8_t*>(Out), BlockCount, static_cast<uint8_t*>(Vector),
        LoadLittleEndianHalves,
        [&key](BlockHalves words) { return EncryptWords(key, words); },
        [](uint8_t* bytes, BlockHalves words) { StoreLittleEndianHalves(bytes, words); });
}

void RC5BlockDecrypt(const void* ExtKey, void* Block) {
    uint8_t* bytes = static_cast<uint8_t*>(Block);
    CipherBlocks<1, false>(*static_cast<const RC5ExtendedKey*>(ExtKey), bytes, bytes);
}

void RC5ECBEncrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount) {
    // RunBlocks gets the grouped runners through kGroups and the single-block function; true
    // selects encryption.
    RunBlocks(&kGroups, true, RC5BlockEncrypt, ExtKey, In, Out, BlockCount);
}

void RC5ECBDecrypt(const void* ExtKey, const void* In, void* Out, uint32_t BlockCount) {
    RunBlocks(&kGroups, false, RC5BlockDecrypt, ExtKey, In, Out, BlockCount);
}

}  // namespace kx
