// The portable AES path, bitsliced: four blocks at once in eight 64-bit words, word i holding bit i
// of every byte of the four, so SubBytes is one pass of the S-box circuit (AESCircuit.h) over the
// eight words, and ShiftRows and MixColumns move bits by fixed masks, shifts and rotations. No
// table, no branch and no address depends on key or data (AESPaths.h says why).
//
// Within a word, bit 16r + 4c + b is row r of column c of block b (its lane): a rotation by 16 bits
// brings every column's next row into place, and ShiftRows rotates each 16-bit row by whole
// columns. Nothing moves a bit from one lane to another, so lanes never disturb each other.
#include <algorithm>
#include <bit>
#include <cstring>

#include "AESCircuit.h"
#include "AESPaths.h"
#include "LoadStore.h"

namespace kx {
namespace {

constexpr size_t kLanes = 4;
constexpr uint64_t kLaneZero = 0x1111111111111111ull;

struct TState {
    uint64_t q[8];
};

// ---- The layout -------------------------------------------------------------------------------

// The four bytes of a 32-bit column to the even bytes of a word, and back.
inline uint64_t Spread(uint64_t x) {
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    return (x | x << 8) & 0x00FF00FF00FF00FFull;
}
inline uint64_t Gather(uint64_t x) {
    x &= 0x00FF00FF00FF00FFull;
    x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
    return (x | x >> 16) & 0xFFFFFFFFull;
}

// A block as two words, byte 2r + c/2 of Columns[c % 2] holding row r of column c, so the
// transpose below puts that byte at bit 16r + 4c + lane of every plane.
inline void Split(const uint8_t* block, uint64_t (&columns)[2]) {
    const uint64_t low = LoadWord<TByteOrder::LittleEndian, uint64_t>(block);
    const uint64_t high = LoadWord<TByteOrder::LittleEndian, uint64_t>(block + 8);
    columns[0] = Spread(low & 0xFFFFFFFFull) | Spread(high & 0xFFFFFFFFull) << 8;
    columns[1] = Spread(low >> 32) | Spread(high >> 32) << 8;
}
inline void Join(const uint64_t (&columns)[2], uint8_t* block) {
    StoreWord<TByteOrder::LittleEndian>(block, Gather(columns[0]) | Gather(columns[1]) << 32);
    StoreWord<TByteOrder::LittleEndian>(block + 8, Gather(columns[0] >> 8) | Gather(columns[1] >> 8) << 32);
}

// Exchanges bit j + Shift of A with bit j of B, for every bit j that Mask selects.
inline void SwapMove(uint64_t& a, uint64_t& b, uint64_t mask, int shift) {
    const uint64_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// Bit i of byte p of word j trades places with bit j of byte p of word i: byte p of the eight
// words is an 8x8 bit matrix, transposed. Its own inverse.
inline void Transpose(uint64_t (&x)[8]) {
    for (int j = 0; j < 8; j += 2) SwapMove(x[j], x[j + 1], 0x5555555555555555ull, 1);
    for (int j : {0, 1, 4, 5}) SwapMove(x[j], x[j + 2], 0x3333333333333333ull, 2);
    for (int j = 0; j < 4; ++j) SwapMove(x[j], x[j + 4], 0x0F0F0F0F0F0F0F0Full, 4);
}

// Count blocks (at most four) into lanes 0 to Count - 1; the other lanes hold zeros.
inline TState Load(const uint8_t* blocks, size_t count) {
    TState s{};
    for (size_t b = 0; b < count; ++b) {
        uint64_t columns[2];
        Split(blocks + AESBlockByteLen * b, columns);
        s.q[b] = columns[0];
        s.q[4 + b] = columns[1];
    }
    Transpose(s.q);
    return s;
}

inline void Store(uint8_t* blocks, TState s, size_t count) {
    Transpose(s.q);
    for (size_t b = 0; b < count; ++b) Join({s.q[b], s.q[4 + b]}, blocks + AESBlockByteLen * b);
}

// ---- The rounds -------------------------------------------------------------------------------

// One direction's round keys, each in all four lanes. Made on every call, since the expanded key
// keeps them as bytes: four keys enter the layout at once, one to a lane, and each lane is then
// copied to the other three (moved to lane 0, where times 15 copies each bit to the three above).
struct TRoundKeys {
    TState k[AESMaxRounds + 1];
    uint32_t rounds;

    TRoundKeys(const AESExtendedKey& key, bool encrypting) : rounds(key.Rounds) {
        for (uint32_t first = 0; first <= rounds; first += kLanes) {
            const size_t count = std::min<size_t>(kLanes, rounds + 1 - first);
            const TState s = Load(encrypting ? key.Encrypt[first] : key.Decrypt[first], count);
            for (size_t b = 0; b < count; ++b)
                for (int i = 0; i < 8; ++i) k[first + b].q[i] = (s.q[i] >> b & kLaneZero) * 0xF;
        }
    }
};

inline void AddRoundKey(TState& s, const TState& k) {
    for (int i = 0; i < 8; ++i) s.q[i] ^= k.q[i];
}

// Rows 2 and 3 turned by two columns: the two bytes of each 16-bit row swapped.
inline uint64_t SwapUpperRowsHalves(uint64_t x) {
    const uint64_t t = (x ^ x >> 8) & 0x00FF00FF00000000ull;
    return x ^ t ^ t << 8;
}

// Row r of column c moves to column c - r: rows 2 and 3 by two columns, then rows 1 and 3 by one.
inline uint64_t ShiftRows(uint64_t x) {
    x = SwapUpperRowsHalves(x);
    return (x & 0x0000FFFF0000FFFFull) | (x >> 4 & 0x0FFF00000FFF0000ull) | (x << 12 & 0xF0000000F0000000ull);
}

// Row r of column c moves to column c + r: rows 2 and 3 by two columns, then rows 1 and 3 by
// three, which is one the other way.
inline uint64_t InvShiftRows(uint64_t x) {
    x = SwapUpperRowsHalves(x);
    return (x & 0x0000FFFF0000FFFFull) | (x << 4 & 0xFFF00000FFF00000ull) | (x >> 12 & 0x000F0000000F0000ull);
}

// Multiplication by x in every byte: plane i takes plane i - 1, and plane 7, shifted out, enters
// planes 0, 1, 3 and 4 (x^8 = x^4 + x^3 + x + 1).
inline TState Double(const TState& a) {
    const uint64_t* q = a.q;
    return {{q[7], q[0] ^ q[7], q[1], q[2] ^ q[7], q[3] ^ q[7], q[4], q[5], q[6]}};
}

// Row r becomes 2 a_r + 3 a_r+1 + a_r+2 + a_r+3 = 2 t_r + a_r+1 + t_r+2, with t_r = a_r + a_r+1.
inline void MixColumns(TState& s) {
    TState next, t;
    for (int i = 0; i < 8; ++i) {
        next.q[i] = std::rotr(s.q[i], 16);
        t.q[i] = s.q[i] ^ next.q[i];
    }
    const TState twice = Double(t);
    for (int i = 0; i < 8; ++i) s.q[i] = twice.q[i] ^ next.q[i] ^ std::rotr(t.q[i], 32);
}

// InvMixColumns is MixColumns after adding 4 (a_r + a_r+2) to each row.
inline void InvMixColumns(TState& s) {
    TState u;
    for (int i = 0; i < 8; ++i) u.q[i] = s.q[i] ^ std::rotr(s.q[i], 32);
    const TState four = Double(Double(u));
    for (int i = 0; i < 8; ++i) s.q[i] ^= four.q[i];
    MixColumns(s);
}

// The cipher, or the equivalent inverse cipher that the decryption round keys are made for, on all
// four lanes.
template <bool Encrypting>
void Cipher(const TRoundKeys& keys, TState& s) {
    AddRoundKey(s, keys.k[0]);
    for (uint32_t round = 1; round <= keys.rounds; ++round) {
        if constexpr (Encrypting) {
            detail::AESSubPlanes(s.q);
            for (uint64_t& q : s.q) q = ShiftRows(q);
            if (round != keys.rounds) MixColumns(s);
        } else {
            detail::AESInvSubPlanes(s.q);
            for (uint64_t& q : s.q) q = InvShiftRows(q);
            if (round != keys.rounds) InvMixColumns(s);
        }
        AddRoundKey(s, keys.k[round]);
    }
}

// ---- The path ---------------------------------------------------------------------------------

template <bool Encrypting>
void Blocks(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
    const TRoundKeys keys(key, Encrypting);
    for (size_t n; count != 0; count -= n, in += AESBlockByteLen * n, out += AESBlockByteLen * n) {
        n = std::min(count, kLanes);
        TState s = Load(in, n);
        Cipher<Encrypting>(keys, s);
        Store(out, s, n);
    }
}

// Each block is chained on the one before, so one block takes a whole pass of the circuit. It
// runs in lane 0, the other lanes carrying whatever falls into them. Four plaintext blocks are
// loaded at once and each shifted down to lane 0 in turn, and the ciphertext blocks gather in
// their own lanes again, so the layout is entered and left once per four blocks, not per block.
void CBCEncrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
    if (count == 0) return;
    const TRoundKeys keys(key, true);
    TState chain = Load(vector, 1);
    for (size_t n; count != 0; count -= n, in += AESBlockByteLen * n, out += AESBlockByteLen * n) {
        n = std::min(count, kLanes);
        const TState plain = Load(in, n);
        TState cipher{};
        for (size_t b = 0; b < n; ++b) {
            for (int i = 0; i < 8; ++i) chain.q[i] ^= plain.q[i] >> b;
            Cipher<true>(keys, chain);
            for (int i = 0; i < 8; ++i) cipher.q[i] |= (chain.q[i] & kLaneZero) << b;
        }
        Store(out, cipher, n);
    }
    std::memcpy(vector, out - AESBlockByteLen, AESBlockByteLen);
}

// The decryptions are independent and run four at a time; the ciphertext blocks each result is
// added to are kept first, since in place the results overwrite them.
void CBCDecrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
    const TRoundKeys keys(key, false);
    uint8_t chain[AESBlockByteLen * (kLanes + 1)];  // the ciphertext before the group, then the group's
    std::memcpy(chain, vector, AESBlockByteLen);
    for (size_t n; count != 0; count -= n, in += AESBlockByteLen * n, out += AESBlockByteLen * n) {
        n = std::min(count, kLanes);
        std::memcpy(chain + AESBlockByteLen, in, AESBlockByteLen * n);
        TState s = Load(in, n);
        Cipher<false>(keys, s);
        Store(out, s, n);
        for (size_t i = 0; i < AESBlockByteLen * n; ++i) out[i] ^= chain[i];
        std::memcpy(chain, chain + AESBlockByteLen * n, AESBlockByteLen);
    }
    std::memcpy(vector, chain, AESBlockByteLen);
}

// The S-box or its inverse on the four bytes of Word, in lane 0.
template <void (*Substitute)(uint64_t (&)[8])>
uint32_t SubstituteWord(uint32_t word) {
    uint8_t block[AESBlockByteLen] = {};
    StoreWord<TByteOrder::LittleEndian>(block, word);
    TState s = Load(block, 1);
    Substitute(s.q);
    Store(block, s, 1);
    return LoadWord<TByteOrder::LittleEndian, uint32_t>(block);
}

}  // namespace

const detail::TAESPath& detail::AESPortablePath() {
    static constexpr TAESPath path{Blocks<true>, Blocks<false>, CBCEncrypt, CBCDecrypt};
    return path;
}

uint32_t detail::AESSubWord(uint32_t Word) { return SubstituteWord<AESSubPlanes>(Word); }
uint32_t detail::AESInvSubWord(uint32_t Word) { return SubstituteWord<AESInvSubPlanes>(Word); }

void detail::AESInvMixColumns(uint8_t* State) {
    TState s = Load(State, 1);
    InvMixColumns(s);
    Store(State, s, 1);
}

}  // namespace kx
