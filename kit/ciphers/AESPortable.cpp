// The portable AES path: every byte operation on eight bytes at once in a 64-bit word, the S-box
// computed (AESPaths.h says why), no branch and no address that depends on key or data.
//
// The state is two words, bytes 0..7 and 8..15 of the block least significant first, so each
// 32-bit half of a word is one column of the standard's state (byte 4c+r is row r of column c).
#include <cstring>

#include "AESPaths.h"
#include "LoadStore.h"

namespace kx {
namespace {

constexpr uint64_t Lanes(uint8_t b) { return 0x0101010101010101ull * b; }

// Multiplication by x in each byte, reduced by the polynomial x^8 + x^4 + x^3 + x + 1.
inline uint64_t XTime(uint64_t a) { return ((a & Lanes(0x7F)) << 1) ^ (((a >> 7) & Lanes(0x01)) * 0x1B); }

// The product of a and b in each byte: b's bits select the multiples a * x^i to add up.
inline uint64_t Multiply(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    for (int i = 0; i < 8; ++i, a = XTime(a)) product ^= a & (((b >> i) & Lanes(0x01)) * 0xFF);
    return product;
}

// a^254 in each byte, the inverse of a non-zero byte and 0 for 0: 254 = 2 + 4 + ... + 128, so the
// product of the squares a^2, a^4, ..., a^128.
inline uint64_t Invert(uint64_t a) {
    uint64_t square = Multiply(a, a), product = square;
    for (int i = 0; i < 6; ++i) {
        square = Multiply(square, square);
        product = Multiply(product, square);
    }
    return product;
}

// Each byte rotated left by n bits.
inline uint64_t RotateBytes(uint64_t a, int n) {
    return ((a << n) & Lanes(static_cast<uint8_t>(0xFF << n))) | ((a >> (8 - n)) & Lanes(0xFF >> (8 - n)));
}

inline uint64_t SubBytes(uint64_t a) {
    const uint64_t b = Invert(a);
    return b ^ RotateBytes(b, 1) ^ RotateBytes(b, 2) ^ RotateBytes(b, 3) ^ RotateBytes(b, 4) ^ Lanes(0x63);
}

// The inverse affine map first, then the same inversion.
inline uint64_t InvSubBytes(uint64_t a) {
    return Invert(RotateBytes(a, 1) ^ RotateBytes(a, 3) ^ RotateBytes(a, 6) ^ Lanes(0x05));
}

// Each column's bytes moved down by one (two) rows: row r receives row r+1 (r+2) of its column.
inline uint64_t NextRow(uint64_t a) { return ((a >> 8) & 0x00FFFFFF00FFFFFFull) | ((a << 24) & 0xFF000000FF000000ull); }
inline uint64_t RowAfterNext(uint64_t a) { return ((a >> 16) & 0x0000FFFF0000FFFFull) | ((a << 16) & 0xFFFF0000FFFF0000ull); }

// Row r becomes 2 a_r + 3 a_r+1 + a_r+2 + a_r+3 = 2 (a_r + a_r+1) + a_r+1 + a_r+2 + a_r+3.
inline uint64_t MixColumns(uint64_t a) {
    const uint64_t next = NextRow(a), rest = RowAfterNext(a);
    return XTime(a ^ next) ^ next ^ rest ^ NextRow(rest);
}

// InvMixColumns is MixColumns after adding 4 (a_r + a_r+2) to each row.
inline uint64_t InvMixColumns(uint64_t a) { return MixColumns(a ^ XTime(XTime(a ^ RowAfterNext(a)))); }

struct TState {
    uint64_t w[2];
};

inline TState Load(const uint8_t* bytes) { return {{LoadWord<TByteOrder::LittleEndian, uint64_t>(bytes),
                                                    LoadWord<TByteOrder::LittleEndian, uint64_t>(bytes + 8)}}; }
inline void Store(uint8_t* bytes, const TState& s) {
    StoreWord<TByteOrder::LittleEndian>(bytes, s.w[0]);
    StoreWord<TByteOrder::LittleEndian>(bytes + 8, s.w[1]);
}
inline void AddRoundKey(TState& s, const uint8_t* key) {
    const TState k = Load(key);
    s.w[0] ^= k.w[0];
    s.w[1] ^= k.w[1];
}

// Row r of column c moves to column c - r (ShiftRows) or c + r (the inverse); fixed positions,
// whatever the bytes.
template <int Direction>
inline void ShiftRows(TState& s) {
    uint8_t in[16], out[16];
    Store(in, s);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[4 * ((c + 4 - Direction * r) % 4) + r] = in[4 * c + r];
    s = Load(out);
}

template <uint64_t (*Map)(uint64_t)>
inline void Both(TState& s) {
    s.w[0] = Map(s.w[0]);
    s.w[1] = Map(s.w[1]);
}

void EncryptBlock(const AESExtendedKey& key, const uint8_t* in, uint8_t* out) {
    TState s = Load(in);
    AddRoundKey(s, key.Encrypt[0]);
    for (uint32_t round = 1; round <= key.Rounds; ++round) {
        Both<SubBytes>(s);
        ShiftRows<1>(s);
        if (round != key.Rounds) Both<MixColumns>(s);
        AddRoundKey(s, key.Encrypt[round]);
    }
    Store(out, s);
}

// The equivalent inverse cipher, the order the decryption round keys are made for.
void DecryptBlock(const AESExtendedKey& key, const uint8_t* in, uint8_t* out) {
    TState s = Load(in);
    AddRoundKey(s, key.Decrypt[0]);
    for (uint32_t round = 1; round <= key.Rounds; ++round) {
        Both<InvSubBytes>(s);
        ShiftRows<-1>(s);
        if (round != key.Rounds) Both<InvMixColumns>(s);
        AddRoundKey(s, key.Decrypt[round]);
    }
    Store(out, s);
}

void Encrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
    for (; count != 0; --count, in += AESBlockByteLen, out += AESBlockByteLen) EncryptBlock(key, in, out);
}

void Decrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count) {
    for (; count != 0; --count, in += AESBlockByteLen, out += AESBlockByteLen) DecryptBlock(key, in, out);
}

void CBCEncrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
    for (; count != 0; --count, in += AESBlockByteLen, out += AESBlockByteLen) {
        for (uint32_t i = 0; i < AESBlockByteLen; ++i) vector[i] ^= in[i];
        EncryptBlock(key, vector, vector);
        std::memcpy(out, vector, AESBlockByteLen);
    }
}

// The ciphertext block is kept before its plaintext is written: in place, that overwrites it.
void CBCDecrypt(const AESExtendedKey& key, const uint8_t* in, uint8_t* out, size_t count, uint8_t* vector) {
    uint8_t cipher[AESBlockByteLen];
    for (; count != 0; --count, in += AESBlockByteLen, out += AESBlockByteLen) {
        std::memcpy(cipher, in, AESBlockByteLen);
        DecryptBlock(key, in, out);
        for (uint32_t i = 0; i < AESBlockByteLen; ++i) out[i] ^= vector[i];
        std::memcpy(vector, cipher, AESBlockByteLen);
    }
}

}  // namespace

const detail::TAESPath& detail::AESPortablePath() {
    static constexpr TAESPath path{Encrypt, Decrypt, CBCEncrypt, CBCDecrypt};
    return path;
}

uint32_t detail::AESSubWord(uint32_t Word) { return static_cast<uint32_t>(SubBytes(Word)); }

void detail::AESInvMixColumns(uint8_t* State) {
    TState s = Load(State);
    Both<InvMixColumns>(s);
    Store(State, s);
}

}  // namespace kx
