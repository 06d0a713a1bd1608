// MD4: three rounds of sixteen steps over sixteen little-endian words per 64-byte block.
#include "MD4.h"

#include "BlockDigest.h"
#include "KXUtils.h"

namespace kx {
namespace {

// A step waits on the word the step before made (x in these functions, b in the steps); the others
// are older, so what needs only them is done first. Round 2's majority is two terms without a common
// bit, added to the step apart: c & d joins the older terms, and only b & (c ^ d) waits on b.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }  // x ? y : z
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ (y ^ z); }

constexpr uint32_t kRound1 = 0;
constexpr uint32_t kRound2 = 0x5A827999;
constexpr uint32_t kRound3 = 0x6ED9EBA1;

template <uint32_t (*Round)(uint32_t, uint32_t, uint32_t), uint32_t K>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s) {
    a = ROTATE_LEFT(a + x + K + Round(b, c, d), s);
}
// Round 2's majority of b, c and d.
inline void MajorityStep(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s) {
    a = ROTATE_LEFT((a + x + kRound2 + (c & d)) + (b & (c ^ d)), s);
}

void CompressBlocks(std::array<uint32_t, 4>& state, const uint8_t* blocks, size_t blockCount) {
    uint32_t h0 = state[0], h1 = state[1], h2 = state[2], h3 = state[3];
    for (; blockCount != 0; --blockCount, blocks += detail::kDigestBlockSize) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i) x[i] = LoadWord<TByteOrder::LittleEndian>(blocks + 4 * i);
        uint32_t a = h0, b = h1, c = h2, d = h3;

        Step<F, kRound1>(a, b, c, d, x[0], 3);
        Step<F, kRound1>(d, a, b, c, x[1], 7);
        Step<F, kRound1>(c, d, a, b, x[2], 11);
        Step<F, kRound1>(b, c, d, a, x[3], 19);
        Step<F, kRound1>(a, b, c, d, x[4], 3);
        Step<F, kRound1>(d, a, b, c, x[5], 7);
        Step<F, kRound1>(c, d, a, b, x[6], 11);
        Step<F, kRound1>(b, c, d, a, x[7], 19);
        Step<F, kRound1>(a, b, c, d, x[8], 3);
        Step<F, kRound1>(d, a, b, c, x[9], 7);
        Step<F, kRound1>(c, d, a, b, x[10], 11);
        Step<F, kRound1>(b, c, d, a, x[11], 19);
        Step<F, kRound1>(a, b, c, d, x[12], 3);
        Step<F, kRound1>(d, a, b, c, x[13], 7);
        Step<F, kRound1>(c, d, a, b, x[14], 11);
        Step<F, kRound1>(b, c, d, a, x[15], 19);

        MajorityStep(a, b, c, d, x[0], 3);
        MajorityStep(d, a, b, c, x[4], 5);
        MajorityStep(c, d, a, b, x[8], 9);
        MajorityStep(b, c, d, a, x[12], 13);
        MajorityStep(a, b, c, d, x[1], 3);
        MajorityStep(d, a, b, c, x[5], 5);
        MajorityStep(c, d, a, b, x[9], 9);
        MajorityStep(b, c, d, a, x[13], 13);
        MajorityStep(a, b, c, d, x[2], 3);
        MajorityStep(d, a, b, c, x[6], 5);
        MajorityStep(c, d, a, b, x[10], 9);
        MajorityStep(b, c, d, a, x[14], 13);
        MajorityStep(a, b, c, d, x[3], 3);
        MajorityStep(d, a, b, c, x[7], 5);
        MajorityStep(c, d, a, b, x[11], 9);
        MajorityStep(b, c, d, a, x[15], 13);

        Step<H, kRound3>(a, b, c, d, x[0], 3);
        Step<H, kRound3>(d, a, b, c, x[8], 9);
        Step<H, kRound3>(c, d, a, b, x[4], 11);
        Step<H, kRound3>(b, c, d, a, x[12], 15);
        Step<H, kRound3>(a, b, c, d, x[2], 3);
        Step<H, kRound3>(d, a, b, c, x[10], 9);
        Step<H, kRound3>(c, d, a, b, x[6], 11);
        Step<H, kRound3>(b, c, d, a, x[14], 15);
        Step<H, kRound3>(a, b, c, d, x[1], 3);
        Step<H, kRound3>(d, a, b, c, x[9], 9);
        Step<H, kRound3>(c, d, a, b, x[5], 11);
        Step<H, kRound3>(b, c, d, a, x[13], 15);
        Step<H, kRound3>(a, b, c, d, x[3], 3);
        Step<H, kRound3>(d, a, b, c, x[11], 9);
        Step<H, kRound3>(c, d, a, b, x[7], 11);
        Step<H, kRound3>(b, c, d, a, x[15], 15);
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
    }
    state = {h0, h1, h2, h3};
}

}  // namespace

std::array<uint8_t, 16> ExtractDigestMD4(const void* Data, uint32_t Count) {
    return detail::DigestMessage<TByteOrder::LittleEndian, 4, CompressBlocks>(
        Data, Count, detail::kInitialChaining4);
}

std::unique_ptr<TDigestContext> NewDigestContextMD4() {
    return std::make_unique<detail::TBlockDigestContext<TByteOrder::LittleEndian, 4, CompressBlocks>>(
        detail::kInitialChaining4);
}

}  // namespace kx
