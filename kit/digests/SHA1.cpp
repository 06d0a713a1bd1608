// SHA-1: eighty steps in four groups of twenty over big-endian words. The portable compression
// keeps the message schedule as a ring of sixteen words, each new word replacing the one sixteen
// places back; on x86 processors with the SHA extensions their instructions do the same work
// several times faster (SHA1Extensions.cpp), and the digest chooses between the two here.
#include "SHA1.h"

#include "BlockDigest.h"
#include "KXUtils.h"
#include "SHABlocks.h"

namespace kx {
namespace {

// Bit by bit, y where x is set and z where it is clear; the XOR form saves an operation over (x &
// y) | (~x & z).
inline uint32_t Choose(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t Parity(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
// Set where at least two inputs are set: x=1, y=0, z=1 gives 0 | (1 & 1) = 1, and z & (x | y)
// covers the cases where x and y differ.
inline uint32_t Majority(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (z & (x | y)); }

// One constant per group of twenty steps, in the order the four groups use them.
constexpr uint32_t kRound1 = 0x5A827999;
constexpr uint32_t kRound2 = 0x6ED9EBA1;
constexpr uint32_t kRound3 = 0x8F1BBCDC;
constexpr uint32_t kRound4 = 0xCA62C1D6;

// Word t of the schedule (t >= 16): the XOR of the words 3, 8, 14 and 16 places back, rotated by one.
template <int t>
inline uint32_t Expand(uint32_t (&w)[16]) {
    // w[t & 15] still holds word t-16 when read and is then replaced by word t, so the calls must
    // run in increasing t; for t=16 it reads w[13], w[8], w[2] and w[0] and stores into w[0].
    return w[t & 15] = ROTATE_LEFT(w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[t & 15], 1);
}

// Instead of shifting the five words along, each step adds into the word that would become the new
// "a"; the callers rotate the argument order.
template <uint32_t (*Round)(uint32_t, uint32_t, uint32_t), uint32_t K>
inline void Step(uint32_t a, uint32_t& b, uint32_t c, uint32_t d, uint32_t& e, uint32_t w) {
    // Only b and e change, so a, c and d are taken by value; the sum wraps modulo 2^32, e becomes
    // the new a, and b, rotated by 30, becomes the new c.
    e += ROTATE_LEFT(a, 5) + Round(b, c, d) + w + K;
    b = ROTATE_LEFT(b, 30);
}

}  // namespace

// Declared in detail with external linkage, unlike CompressBlocks below, so the portable path can
// be called directly besides the dispatch; a blockCount of zero writes state back unchanged.
void detail::SHA1CompressPortable(std::array<uint32_t, 5>& state, const uint8_t* blocks, size_t blockCount) {
    uint32_t h0 = state[0], h1 = state[1], h2 = state[2], h3 = state[3], h4 = state[4];
    for (; blockCount != 0; --blockCount, blocks += detail::kDigestBlockSize) {
        uint32_t x[16];
        // The block as sixteen big-endian words, which the schedule overwrites in place from step
        // 16 on, so x no longer holds the block after the first Expand.
        for (int i = 0; i < 16; ++i) x[i] = LoadWord<TByteOrder::BigEndian>(blocks + 4 * i);
        uint32_t a = h0, b = h1, c = h2, d = h3, e = h4;

        // Steps 0 to 15 take the loaded words directly. The argument list shifts one place per
        // step and returns to a, b, c, d, e every five, so each group of twenty (20 mod 5 = 0)
        // begins with a and the final values sit in a to e.
        Step<Choose, kRound1>(a, b, c, d, e, x[0]);
        Step<Choose, kRound1>(e, a, b, c, d, x[1]);
        Step<Choose, kRound1>(d, e, a, b, c, x[2]);
        Step<Choose, kRound1>(c, d, e, a, b, x[3]);
        Step<Choose, kRound1>(b, c, d, e, a, x[4]);
        Step<Choose, kRound1>(a, b, c, d, e, x[5]);
        Step<Choose, kRound1>(e, a, b, c, d, x[6]);
        Step<Choose, kRound1>(d, e, a, b, c, x[7]);
        Step<Choose, kRound1>(c, d, e, a, b, x[8]);
        Step<Choose, kRound1>(b, c, d, e, a, x[9]);
        Step<Choose, kRound1>(a, b, c, d, e, x[10]);
        Step<Choose, kRound1>(e, a, b, c, d, x[11]);
        Step<Choose, kRound1>(d, e, a, b, c, x[12]);
        Step<Choose, kRound1>(c, d, e, a, b, x[13]);
        Step<Choose, kRound1>(b, c, d, e, a, x[14]);
        Step<Choose, kRound1>(a, b, c, d, e, x[15]);
        // From here every word comes from Expand, computed just before its step reads it.
        Step<Choose, kRound1>(e, a, b, c, d, Expand<16>(x));
        Step<Choose, kRound1>(d, e, a, b, c, Expand<17>(x));
        Step<Choose, kRound1>(c, d, e, a, b, Expand<18>(x));
        Step<Choose, kRound1>(b, c, d, e, a, Expand<19>(x));

        Step<Parity, kRound2>(a, b, c, d, e, Expand<20>(x));
        Step<Parity, kRound2>(e, a, b, c, d, Expand<21>(x));
        Step<Parity, kRound2>(d, e, a, b, c, Expand<22>(x));
        Step<Parity, kRound2>(c, d, e, a, b, Expand<23>(x));
        Step<Parity, kRound2>(b, c, d, e, a, Expand<24>(x));
        Step<Parity, kRound2>(a, b, c, d, e, Expand<25>(x));
        Step<Parity, kRound2>(e, a, b, c, d, Expand<26>(x));
        Step<Parity, kRound2>(d, e, a, b, c, Expand<27>(x));
        Step<Parity, kRound2>(c, d, e, a, b, Expand<28>(x));
        Step<Parity, kRound2>(b, c, d, e, a, Expand<29>(x));
        Step<Parity, kRound2>(a, b, c, d, e, Expand<30>(x));
        Step<Parity, kRound2>(e, a, b, c, d, Expand<31>(x));
        Step<Parity, kRound2>(d, e, a, b, c, Expand<32>(x));
        Step<Parity, kRound2>(c, d, e, a, b, Expand<33>(x));
        Step<Parity, kRound2>(b, c, d, e, a, Expand<34>(x));
        Step<Parity, kRound2>(a, b, c, d, e, Expand<35>(x));
        Step<Parity, kRound2>(e, a, b, c, d, Expand<36>(x));
        Step<Parity, kRound2>(d, e, a, b, c, Expand<37>(x));
        Step<Parity, kRound2>(c, d, e, a, b, Expand<38>(x));
        Step<Parity, kRound2>(b, c, d, e, a, Expand<39>(x));

        Step<Majority, kRound3>(a, b, c, d, e, Expand<40>(x));
        Step<Majority, kRound3>(e, a, b, c, d, Expand<41>(x));
        Step<Majority, kRound3>(d, e, a, b, c, Expand<42>(x));
        Step<Majority, kRound3>(c, d, e, a, b, Expand<43>(x));
        Step<Majority, kRound3>(b, c, d, e, a, Expand<44>(x));
        Step<Majority, kRound3>(a, b, c, d, e, Expand<45>(x));
        Step<Majority, kRound3>(e, a, b, c, d, Expand<46>(x));
        Step<Majority, kRound3>(d, e, a, b, c, Expand<47>(x));
        Step<Majority, kRound3>(c, d, e, a, b, Expand<48>(x));
        Step<Majority, kRound3>(b, c, d, e, a, Expand<49>(x));
        Step<Majority, kRound3>(a, b, c, d, e, Expand<50>(x));
        Step<Majority, kRound3>(e, a, b, c, d, Expand<51>(x));
        Step<Majority, kRound3>(d, e, a, b, c, Expand<52>(x));
        Step<Majority, kRound3>(c, d, e, a, b, Expand<53>(x));
        Step<Majority, kRound3>(b, c, d, e, a, Expand<54>(x));
        Step<Majority, kRound3>(a, b, c, d, e, Expand<55>(x));
        Step<Majority, kRound3>(e, a, b, c, d, Expand<56>(x));
        Step<Majority, kRound3>(d, e, a, b, c, Expand<57>(x));
        Step<Majority, kRound3>(c, d, e, a, b, Expand<58>(x));
        Step<Majority, kRound3>(b, c, d, e, a, Expand<59>(x));

        Step<Parity, kRound4>(a, b, c, d, e, Expand<60>(x));
        Step<Parity, kRound4>(e, a, b, c, d, Expand<61>(x));
        Step<Parity, kRound4>(d, e, a, b, c, Expand<62>(x));
        Step<Parity, kRound4>(c, d, e, a, b, Expand<63>(x));
        Step<Parity, kRound4>(b, c, d, e, a, Expand<64>(x));
        Step<Parity, kRound4>(a, b, c, d, e, Expand<65>(x));
        Step<Parity, kRound4>(e, a, b, c, d, Expand<66>(x));
        Step<Parity, kRound4>(d, e, a, b, c, Expand<67>(x));
        Step<Parity, kRound4>(c, d, e, a, b, Expand<68>(x));
        Step<Parity, kRound4>(b, c, d, e, a, Expand<69>(x));
        Step<Parity, kRound4>(a, b, c, d, e, Expand<70>(x));
        Step<Parity, kRound4>(e, a, b, c, d, Expand<71>(x));
        Step<Parity, kRound4>(d, e, a, b, c, Expand<72>(x));
        Step<Parity, kRound4>(c, d, e, a, b, Expand<73>(x));
        Step<Parity, kRound4>(b, c, d, e, a, Expand<74>(x));
        Step<Parity, kRound4>(a, b, c, d, e, Expand<75>(x));
        Step<Parity, kRound4>(e, a, b, c, d, Expand<76>(x));
        Step<Parity, kRound4>(d, e, a, b, c, Expand<77>(x));
        Step<Parity, kRound4>(c, d, e, a, b, Expand<78>(x));
        Step<Parity, kRound4>(b, c, d, e, a, Expand<79>(x));
        // The block's result is added to the chaining words it started from, modulo 2^32.
        h0 += a;
        h1 += b;
        h2 += c;
        h3 += d;
        h4 += e;
    }
    state = {h0, h1, h2, h3, h4};
}

namespace {

// The compression handed to both the one-shot and the context forms, so each goes through the same
// choice.
void CompressBlocks(std::array<uint32_t, 5>& state, const uint8_t* blocks, size_t blockCount) {
#ifdef KX_SHA_EXTENSIONS
    // A function-local static, so the processor is queried once, on the first call, and every
    // later call reuses the answer.
    static const bool useExtensions = detail::SHAExtensionsAvailable();
    if (useExtensions) return detail::SHA1CompressExtensions(state, blocks, blockCount);
#endif
    // Reached on processors without the extensions and in builds where the macro is not defined.
    detail::SHA1CompressPortable(state, blocks, blockCount);
}

}  // namespace

// The same framing as RIPEMD-160 but with the big-endian word order; both start from
// kInitialChaining5.
std::array<uint8_t, 20> ExtractDigestSHA1(const void* Data, uint32_t Count) {
    return detail::DigestMessage<TByteOrder::BigEndian, 5, CompressBlocks>(
        Data, Count, detail::kInitialChaining5);
}

// A context built from the same template arguments and start value as the one-shot form above.
std::unique_ptr<TDigestContext> NewDigestContextSHA1() {
    return std::make_unique<detail::TBlockDigestContext<TByteOrder::BigEndian, 5, CompressBlocks>>(
        detail::kInitialChaining5);
}

}  // namespace kx
