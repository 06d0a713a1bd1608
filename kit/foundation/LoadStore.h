// Words loaded from and stored to bytes in either byte order, at any alignment: the one place the
// cipher and digest primitives turn bytes into words and back.
//
// memcpy keeps every access legal at any alignment; compilers turn it into one move, and a byte
// swap where the order asked for differs from the machine's. A 64-bit block is always written with
// one 8-byte store: a chained mode reads it back as one word, and the processor forwards that from
// the store buffer only when a single store covers it (two 4-byte stores cost a stall per block).
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kx {

enum class TByteOrder { LittleEndian, BigEndian };

namespace detail {

template <std::unsigned_integral Word>
constexpr Word ByteSwap(Word word) {
    static_assert(sizeof(Word) == 2 || sizeof(Word) == 4 || sizeof(Word) == 8);
    if constexpr (sizeof(Word) == 2)
        return __builtin_bswap16(word);
    else if constexpr (sizeof(Word) == 4)
        return __builtin_bswap32(word);
    else
        return __builtin_bswap64(word);
}

// Whether words in Order have their bytes the other way round from the machine's words.
template <TByteOrder Order>
inline constexpr bool kSwapsBytes = (Order == TByteOrder::BigEndian) != (std::endian::native == std::endian::big);

}  // namespace detail

// The Word whose bytes in Order are bytes[0 .. sizeof(Word)); 16-bit words load below.
template <TByteOrder Order, std::unsigned_integral Word = uint32_t>
    requires(sizeof(Word) >= 4)
inline Word LoadWord(const uint8_t* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (detail::kSwapsBytes<Order>) word = detail::ByteSwap(word);
    return word;
}

// Writes Word into bytes[0 .. sizeof(Word)) in Order.
template <TByteOrder Order, std::unsigned_integral Word>
inline void StoreWord(uint8_t* bytes, Word word) {
    if constexpr (detail::kSwapsBytes<Order>) word = detail::ByteSwap(word);
    std::memcpy(bytes, &word, sizeof word);
}

// 16-bit words widen to the 32 bits the ciphers compute in, and are built from their two bytes:
// the compiler still reads them with one load, and leaves the arithmetic around them as tight as
// it was (after a 2-byte memcpy, IDEA's multiplication took an instruction more).
inline uint32_t LoadBigEndian16(const uint8_t* bytes) { return uint32_t{bytes[0]} << 8 | bytes[1]; }
inline uint32_t LoadLittleEndian16(const uint8_t* bytes) { return uint32_t{bytes[1]} << 8 | bytes[0]; }
inline void StoreLittleEndian16(uint8_t* bytes, uint16_t word) { StoreWord<TByteOrder::LittleEndian>(bytes, word); }

inline uint32_t LoadBigEndian32(const uint8_t* bytes) { return LoadWord<TByteOrder::BigEndian>(bytes); }
inline uint32_t LoadLittleEndian32(const uint8_t* bytes) { return LoadWord<TByteOrder::LittleEndian>(bytes); }
inline void StoreBigEndian32(uint8_t* bytes, uint32_t word) { StoreWord<TByteOrder::BigEndian>(bytes, word); }
inline void StoreLittleEndian32(uint8_t* bytes, uint32_t word) { StoreWord<TByteOrder::LittleEndian>(bytes, word); }

// ---- Words kept in little-endian memory --------------------------------------------------------

// A word of a table whose bytes callers see (an expanded key, a cipher state): its memory holds the
// value least significant byte first on every host, so the table's bytes are the same everywhere.
// It reads and writes as a plain Word; on a little-endian host the conversion is nothing at all,
// elsewhere a byte-reversing load or store.
template <std::integral Word>
class LittleEndianWord {
public:
    LittleEndianWord() = default;
    constexpr LittleEndianWord(Word value) : FStored(Swapped(value)) {}
    constexpr operator Word() const { return Swapped(FStored); }
    constexpr LittleEndianWord& operator^=(Word value) { return *this = static_cast<Word>(Word{*this} ^ value); }

private:
    static constexpr Word Swapped(Word value) {
        if constexpr (!detail::kSwapsBytes<TByteOrder::LittleEndian> || sizeof(Word) == 1)
            return value;
        else
            return static_cast<Word>(detail::ByteSwap(static_cast<std::make_unsigned_t<Word>>(value)));
    }
    Word FStored;
};

// ---- 64-bit blocks ------------------------------------------------------------------------------

// The two 32-bit halves of a block in a cipher's working form.
struct BlockHalves {
    uint32_t first;
    uint32_t second;
};

inline BlockHalves LoadBigEndianHalves(const uint8_t* block) {
    return {LoadBigEndian32(block), LoadBigEndian32(block + 4)};
}

inline BlockHalves LoadLittleEndianHalves(const uint8_t* block) {
    return {LoadLittleEndian32(block), LoadLittleEndian32(block + 4)};
}

// Writes First big-endian into bytes 0..3 and Second into bytes 4..7.
inline void StoreBigEndianHalves(uint8_t* block, uint32_t first, uint32_t second) {
    StoreWord<TByteOrder::BigEndian>(block, uint64_t{first} << 32 | second);
}

inline void StoreBigEndianHalves(uint8_t* block, BlockHalves halves) {
    StoreBigEndianHalves(block, halves.first, halves.second);
}

// Writes First little-endian into bytes 0..3 and Second into bytes 4..7.
inline void StoreLittleEndianHalves(uint8_t* block, uint32_t first, uint32_t second) {
    StoreWord<TByteOrder::LittleEndian>(block, uint64_t{second} << 32 | first);
}

inline void StoreLittleEndianHalves(uint8_t* block, BlockHalves halves) {
    StoreLittleEndianHalves(block, halves.first, halves.second);
}

// Writes four 16-bit words into bytes 0..7 in order, each least significant byte first.
inline void StoreLittleEndianQuarters(uint8_t* block, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    StoreWord<TByteOrder::LittleEndian>(block, uint64_t{w0 & 0xFFFF} | uint64_t{w1 & 0xFFFF} << 16 |
                                                   uint64_t{w2 & 0xFFFF} << 32 | uint64_t{w3 & 0xFFFF} << 48);
}

// Writes four 16-bit words into bytes 0..7 in order, each most significant byte first.
inline void StoreBigEndianQuarters(uint8_t* block, uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    StoreWord<TByteOrder::BigEndian>(block, uint64_t{w0 & 0xFFFF} << 48 | uint64_t{w1 & 0xFFFF} << 32 |
                                                uint64_t{w2 & 0xFFFF} << 16 | uint64_t{w3 & 0xFFFF});
}

// Writes eight byte lanes into bytes 0..7 in order.
inline void StoreByteLanes(uint8_t* block, const uint8_t (&lanes)[8]) {
    uint64_t all = 0;
    for (int i = 0; i < 8; ++i) all |= uint64_t{lanes[i]} << (8 * i);
    StoreWord<TByteOrder::LittleEndian>(block, all);
}

}  // namespace kx
