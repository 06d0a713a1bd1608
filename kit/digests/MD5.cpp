// MD5: four rounds of sixteen steps over sixteen little-endian words per 64-byte block.
#include "MD5.h"

#include "BlockDigest.h"
#include "KXUtils.h"

namespace kx {
namespace {

// The round functions, in forms that leave the fewest operations waiting for x (the word the
// previous step just produced): G's two halves have no bit in common, so adding them equals ORing
// them, and the half without x is ready early.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// Where z has a bit set, x supplies that bit; elsewhere y does, so each bit is z ? x : y. For
// example, x=0xF0, y=0x0F and z=0xFF give 0xF0.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (y & ~z) + (x & z); }
// Round 3 takes the parity of the three words, bit by bit.
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
// Where z has a bit set, the result bit is y XOR x; where z is clear, it is the inverse of y.
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// One step: a takes itself plus the message word x, the constant t and the round function of b, c
// and d, rotated left by s, and then b is added. The callers rotate the roles of the four words,
// so each word is updated every fourth step.
template <uint32_t (*Round)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t t, uint32_t s) {
    a = b + ROTATE_LEFT(a + x + t + Round(b, c, d), s);
}

void CompressBlocks(std::array<uint32_t, 4>& state, const uint8_t* blocks, size_t blockCount) {
    // The chaining values stay in locals across all blocks and are written back once at the end.
    uint32_t h0 = state[0], h1 = state[1], h2 = state[2], h3 = state[3];
    // blocks must point to blockCount whole 64-byte blocks; this loop does no padding.
    for (; blockCount != 0; --blockCount, blocks += detail::kDigestBlockSize) {
        uint32_t x[16];
        // Byte 4i is the low byte of word i, so the bytes 01 02 03 04 load as 0x04030201.
        for (int i = 0; i < 16; ++i) x[i] = LoadWord<TByteOrder::LittleEndian>(blocks + 4 * i);
        uint32_t a = h0, b = h1, c = h2, d = h3;

        // Round 1 takes the words in order 0 to 15, with rotations 7, 12, 17 and 22 repeating
        // every four steps.
        Step<F>(a, b, c, d, x[0], 0xD76AA478, 7);
        Step<F>(d, a, b, c, x[1], 0xE8C7B756, 12);
        Step<F>(c, d, a, b, x[2], 0x242070DB, 17);
        Step<F>(b, c, d, a, x[3], 0xC1BDCEEE, 22);
        Step<F>(a, b, c, d, x[4], 0xF57C0FAF, 7);
        Step<F>(d, a, b, c, x[5], 0x4787C62A, 12);
        Step<F>(c, d, a, b, x[6], 0xA8304613, 17);
        Step<F>(b, c, d, a, x[7], 0xFD469501, 22);
        Step<F>(a, b, c, d, x[8], 0x698098D8, 7);
        Step<F>(d, a, b, c, x[9], 0x8B44F7AF, 12);
        Step<F>(c, d, a, b, x[10], 0xFFFF5BB1, 17);
        Step<F>(b, c, d, a, x[11], 0x895CD7BE, 22);
        Step<F>(a, b, c, d, x[12], 0x6B901122, 7);
        Step<F>(d, a, b, c, x[13], 0xFD987193, 12);
        Step<F>(c, d, a, b, x[14], 0xA679438E, 17);
        Step<F>(b, c, d, a, x[15], 0x49B40821, 22);

        // Round 2 takes word (1 + 5i) mod 16 at step i, giving 1, 6, 11, 0, 5 and so on, with
        // rotations 5, 9, 14 and 20.
        Step<G>(a, b, c, d, x[1], 0xF61E2562, 5);
        Step<G>(d, a, b, c, x[6], 0xC040B340, 9);
        Step<G>(c, d, a, b, x[11], 0x265E5A51, 14);
        Step<G>(b, c, d, a, x[0], 0xE9B6C7AA, 20);
        Step<G>(a, b, c, d, x[5], 0xD62F105D, 5);
        Step<G>(d, a, b, c, x[10], 0x02441453, 9);
        Step<G>(c, d, a, b, x[15], 0xD8A1E681, 14);
        Step<G>(b, c, d, a, x[4], 0xE7D3FBC8, 20);
        Step<G>(a, b, c, d, x[9], 0x21E1CDE6, 5);
        Step<G>(d, a, b, c, x[14], 0xC33707D6, 9);
        Step<G>(c, d, a, b, x[3], 0xF4D50D87, 14);
        Step<G>(b, c, d, a, x[8], 0x455A14ED, 20);
        Step<G>(a, b, c, d, x[13], 0xA9E3E905, 5);
        Step<G>(d, a, b, c, x[2], 0xFCEFA3F8, 9);
        Step<G>(c, d, a, b, x[7], 0x676F02D9, 14);
        Step<G>(b, c, d, a, x[12], 0x8D2A4C8A, 20);

        // Round 3 takes word (5 + 3i) mod 16, giving 5, 8, 11, 14, 1 and so on, with rotations 4,
        // 11, 16 and 23.
        Step<H>(a, b, c, d, x[5], 0xFFFA3942, 4);
        Step<H>(d, a, b, c, x[8], 0x8771F681, 11);
        Step<H>(c, d, a, b, x[11], 0x6D9D6122, 16);
        Step<H>(b, c, d, a, x[14], 0xFDE5380C, 23);
        Step<H>(a, b, c, d, x[1], 0xA4BEEA44, 4);
        Step<H>(d, a, b, c, x[4], 0x4BDECFA9, 11);
        Step<H>(c, d, a, b, x[7], 0xF6BB4B60, 16);
        Step<H>(b, c, d, a, x[10], 0xBEBFBC70, 23);
        Step<H>(a, b, c, d, x[13], 0x289B7EC6, 4);
        Step<H>(d, a, b, c, x[0], 0xEAA127FA, 11);
        Step<H>(c, d, a, b, x[3], 0xD4EF3085, 16);
        Step<H>(b, c, d, a, x[6], 0x04881D05, 23);
        Step<H>(a, b, c, d, x[9], 0xD9D4D039, 4);
        Step<H>(d, a, b, c, x[12], 0xE6DB99E5, 11);
        Step<H>(c, d, a, b, x[15], 0x1FA27CF8, 16);
        Step<H>(b, c, d, a, x[2], 0xC4AC5665, 23);

        // Round 4 takes word 7i mod 16, giving 0, 7, 14, 5, 12 and so on, with rotations 6, 10, 15
        // and 21.
        Step<I>(a, b, c, d, x[0], 0xF4292244, 6);
        Step<I>(d, a, b, c, x[7], 0x432AFF97, 10);
        Step<I>(c, d, a, b, x[14], 0xAB9423A7, 15);
        Step<I>(b, c, d, a, x[5], 0xFC93A039, 21);
        Step<I>(a, b, c, d, x[12], 0x655B59C3, 6);
        Step<I>(d, a, b, c, x[3], 0x8F0CCC92, 10);
        Step<I>(c, d, a, b, x[10], 0xFFEFF47D, 15);
        Step<I>(b, c, d, a, x[1], 0x85845DD1, 21);
        Step<I>(a, b, c, d, x[8], 0x6FA87E4F, 6);
        Step<I>(d, a, b, c, x[15], 0xFE2CE6E0, 10);
        Step<I>(c, d, a, b, x[6], 0xA3014314, 15);
        Step<I>(b, c, d, a, x[13], 0x4E0811A1, 21);
        Step<I>(a, b, c, d, x[4], 0xF7537E82, 6);
        Step<I>(d, a, b, c, x[11], 0xBD3AF235, 10);
        Step<I>(c, d, a, b, x[2], 0x2AD7D2BB, 15);
        Step<I>(b, c, d, a, x[9], 0xEB86D391, 21);
        // The block's result is added to the chaining values, modulo 2^32, and the next block
        // starts from these sums.
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
    }
    state = {h0, h1, h2, h3};
}

}  // namespace

// One-shot digest of the whole buffer, run through the same CompressBlocks and initial values as
// the context below, so the two give equal digests.
std::array<uint8_t, 16> ExtractDigestMD5(const void* Data, uint32_t Count) {
    return detail::DigestMessage<TByteOrder::LittleEndian, 4, CompressBlocks>(
        Data, Count, detail::kInitialChaining4);
}

// A running context over the same CompressBlocks and initial chaining values, so pieces fed to it
// in any sizes give what ExtractDigestMD5 gives for the whole message.
std::unique_ptr<TDigestContext> NewDigestContextMD5() {
    return std::make_unique<detail::TBlockDigestContext<TByteOrder::LittleEndian, 4, CompressBlocks>>(
        detail::kInitialChaining4);
}

}  // namespace kx
