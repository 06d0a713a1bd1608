// Word loads and stores in either byte order, at every alignment, against a byte-by-byte oracle;
// the block forms against their written-out layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "LoadStore.h"

using namespace kx;

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes of Value in Order, one shift at a time.
template <TByteOrder Order, class Word>
Bytes BytesOf(Word value) {
    Bytes bytes(sizeof(Word));
    for (size_t i = 0; i < sizeof(Word); ++i) {
        // Byte i of a big-endian word takes shift 8 * (size - 1 - i); for uint32_t 0x01020304,
        // byte 0 is 0x01 big-endian and 0x04 little-endian.
        const size_t shift = 8 * (Order == TByteOrder::BigEndian ? sizeof(Word) - 1 - i : i);
        bytes[i] = static_cast<uint8_t>(value >> shift);
    }
    return bytes;
}

template <TByteOrder Order, class Word>
Word Load(const uint8_t* bytes) {
    // Words of two bytes go through the named 16-bit loads and wider words through LoadWord; the
    // cast brings the 16-bit result to Word.
    if constexpr (sizeof(Word) > 2)
        return LoadWord<Order, Word>(bytes);
    else
        return static_cast<Word>(Order == TByteOrder::BigEndian ? LoadBigEndian16(bytes) : LoadLittleEndian16(bytes));
}

// Loads and stores Word in Order at every offset of a buffer with guard bytes around it.
template <TByteOrder Order, class Word>
void CheckAgainstOracle() {
    // The seed differs for each width and order, for example 9 for big-endian uint32_t, so each
    // instantiation checks its own values.
    std::mt19937_64 rng(sizeof(Word) * 2 + (Order == TByteOrder::BigEndian));
    for (int round = 0; round < 200; ++round) {
        const auto value = static_cast<Word>(rng());
        const Bytes expected = BytesOf<Order>(value);
        // Offsets 0 to 7 put the word at every alignment up to 8 bytes.
        for (size_t offset = 0; offset < 8; ++offset) {
            // 0xA5 guard bytes sit before the offset and one sits after the word, so a store that
            // strays outside its bytes changes a guard and fails the comparison.
            Bytes buffer(offset + sizeof(Word) + 1, 0xA5);
            StoreWord<Order>(buffer.data() + offset, value);
            Bytes want(buffer.size(), 0xA5);
            std::copy(expected.begin(), expected.end(), want.begin() + static_cast<std::ptrdiff_t>(offset));
            ASSERT_EQ(buffer, want) << offset;  // the word in place, its neighbours untouched
            // The value must load back from the same unaligned offset; the extra parentheses keep
            // the template comma out of the macro arguments.
            ASSERT_EQ((Load<Order, Word>(buffer.data() + offset)), value) << offset;
        }
    }
}

}  // namespace

TEST(LoadStore, KnownLayouts) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(LoadBigEndian16(bytes), 0x0102);
    EXPECT_EQ(LoadLittleEndian16(bytes), 0x0201);
    EXPECT_EQ(LoadBigEndian32(bytes), 0x01020304u);
    EXPECT_EQ(LoadLittleEndian32(bytes), 0x04030201u);
    // The 64-bit loads go through LoadWord directly, with the same bytes read in both orders.
    EXPECT_EQ((LoadWord<TByteOrder::BigEndian, uint64_t>(bytes)), 0x0102030405060708u);
    EXPECT_EQ((LoadWord<TByteOrder::LittleEndian, uint64_t>(bytes)), 0x0807060504030201u);
}

TEST(LoadStore, EveryWidthAndOrderMatchesTheByteOracleAtEveryAlignment) {
    CheckAgainstOracle<TByteOrder::BigEndian, uint16_t>();
    CheckAgainstOracle<TByteOrder::LittleEndian, uint16_t>();
    CheckAgainstOracle<TByteOrder::BigEndian, uint32_t>();
    CheckAgainstOracle<TByteOrder::LittleEndian, uint32_t>();
    CheckAgainstOracle<TByteOrder::BigEndian, uint64_t>();
    CheckAgainstOracle<TByteOrder::LittleEndian, uint64_t>();
}

TEST(LoadStore, BlockFormsWriteTheirWordsInOrder) {
    struct Case {
        const char* name;
        void (*store)(uint8_t*);
        Bytes expected;
    };
    const Case cases[] = {
        {"big-endian halves", [](uint8_t* b) { StoreBigEndianHalves(b, 0x01020304, 0x05060708); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"little-endian halves", [](uint8_t* b) { StoreLittleEndianHalves(b, 0x01020304, 0x05060708); },
         {4, 3, 2, 1, 8, 7, 6, 5}},
        // Only the low 16 bits of each quarter count.
        {"big-endian quarters",
         [](uint8_t* b) { StoreBigEndianQuarters(b, 0xFFFF0102, 0x0304, 0xAB0506, 0x0708); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"little-endian quarters",
         [](uint8_t* b) { StoreLittleEndianQuarters(b, 0xFFFF0102, 0x0304, 0xAB0506, 0x0708); },
         {2, 1, 4, 3, 6, 5, 8, 7}},
        {"byte lanes",
         [](uint8_t* b) {
             const uint8_t lanes[8] = {9, 8, 7, 6, 5, 4, 3, 2};
             StoreByteLanes(b, lanes);
         },
         {9, 8, 7, 6, 5, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        Bytes block(9, 0xA5);
        // Every store starts at offset 1 of a 9-byte block; byte 0 stays 0xA5, showing nothing is
        // written before the start.
        c.store(block.data() + 1);  // unaligned
        EXPECT_EQ(block, (Bytes{0xA5, c.expected[0], c.expected[1], c.expected[2], c.expected[3], c.expected[4],
                                c.expected[5], c.expected[6], c.expected[7]}))
            << c.name;
    }
    const uint8_t block[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The first half comes from bytes 0 to 3 and the second from bytes 4 to 7, each read in its
    // own order.
    const BlockHalves big = LoadBigEndianHalves(block), little = LoadLittleEndianHalves(block);
    EXPECT_EQ(big.first, 0x01020304u);
    EXPECT_EQ(big.second, 0x05060708u);
    EXPECT_EQ(little.first, 0x04030201u);
    EXPECT_EQ(little.second, 0x08070605u);
}
