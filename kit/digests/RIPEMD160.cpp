// RIPEMD-160: two independent lines of five rounds of sixteen steps over the same little-endian
// block, combined crosswise into the chaining words. The two lines are interleaved step by step so
// that their independent work can overlap.
#include "RIPEMD160.h"

#include "BlockDigest.h"
#include "KXUtils.h"

namespace kx {
namespace {

// The five boolean functions of the rounds: the left line takes them in the order F1 to F5 and the
// right line in the reverse order F5 to F1, as the calls below show, so F3 is the only one both
// lines use in the same round.
inline uint32_t F1(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
// Bit by bit this picks y where x is set and z where it is clear: x=1, y=0, z=1 gives 1 ^ (1 & (0
// ^ 1)) = 0, the bit of y.
inline uint32_t F2(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }  // (x & y) | (~x & z)
// Where a bit of y is clear, x | ~y is 1 there, so the result bit is the complement of z's.
inline uint32_t F3(uint32_t x, uint32_t y, uint32_t z) { return (x | ~y) ^ z; }
// Picks x where z is set and y where it is clear: a z bit of 1 gives y ^ (x ^ y) = x, a z bit of 0
// gives y.
inline uint32_t F4(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }  // (x & z) | (y & ~z)
inline uint32_t F5(uint32_t x, uint32_t y, uint32_t z) { return x ^ (y | ~z); }

// Additive constant of each left round, one per group of sixteen steps; kLeft1 is zero, so the
// first left round adds nothing through K.
constexpr uint32_t kLeft1 = 0x00000000, kLeft2 = 0x5A827999, kLeft3 = 0x6ED9EBA1, kLeft4 = 0x8F1BBCDC,
                   kLeft5 = 0xA953FD4E;
// The right line's constants in the same round order, its fifth being the zero one.
constexpr uint32_t kRight1 = 0x50A28BE6, kRight2 = 0x5C4DD124, kRight3 = 0x6D703EF3, kRight4 = 0x7A6D76E9,
                   kRight5 = 0x00000000;

// The word that would become the new "a" takes the result; the callers rotate the argument order.
template <uint32_t (*Round)(uint32_t, uint32_t, uint32_t), uint32_t K, uint32_t S>
inline void Step(uint32_t& a, uint32_t b, uint32_t& c, uint32_t d, uint32_t e, uint32_t x) {
    // The sum wraps modulo 2^32 as uint32_t; the shift S and the constant K are template
    // arguments, so both are fixed at compile time in each call.
    a = ROTATE_LEFT(a + x + K + Round(b, c, d), S) + e;
    // c is the word that becomes the new d once the names rotate; only a and c change, which is
    // why the other three are taken by value.
    c = ROTATE_LEFT(c, 10);
}

// Compresses blockCount consecutive blocks of kDigestBlockSize bytes into state, each block
// chaining on the one before; the chaining words live in locals for the whole run and are stored
// once at the end.
void CompressBlocks(std::array<uint32_t, 5>& state, const uint8_t* blocks, size_t blockCount) {
    uint32_t h0 = state[0], h1 = state[1], h2 = state[2], h3 = state[3], h4 = state[4];
    for (; blockCount != 0; --blockCount, blocks += detail::kDigestBlockSize) {
        uint32_t x[16];
        // Each block is read as sixteen little-endian words; every round reads all sixteen once,
        // the two lines in different orders, e.g. the first left round in order 0..15 while the
        // first right round starts 5, 14, 7, 0.
        for (int i = 0; i < 16; ++i) x[i] = LoadWord<TByteOrder::LittleEndian>(blocks + 4 * i);
        // Both lines start from the same chaining words and never read each other's variables
        // until the combination after step 80.
        uint32_t al = h0, bl = h1, cl = h2, dl = h3, el = h4;
        uint32_t ar = h0, br = h1, cr = h2, dr = h3, er = h4;

        // Each pair is one left and one right step; the lines share only x, so their steps may be
        // moved relative to each other, but steps within a line must keep their order. Each result
        // lands in the variable that heads the next step's list, so the list shifts one place per
        // step: after 16 steps (16 mod 5 = 1) round two starts at el, and after 80 (80 mod 5 = 0)
        // the order is back to al, bl, cl, dl, el.
        Step<F1, kLeft1, 11>(al, bl, cl, dl, el, x[0]);  Step<F5, kRight1, 8>(ar, br, cr, dr, er, x[5]);
        Step<F1, kLeft1, 14>(el, al, bl, cl, dl, x[1]);  Step<F5, kRight1, 9>(er, ar, br, cr, dr, x[14]);
        Step<F1, kLeft1, 15>(dl, el, al, bl, cl, x[2]);  Step<F5, kRight1, 9>(dr, er, ar, br, cr, x[7]);
        Step<F1, kLeft1, 12>(cl, dl, el, al, bl, x[3]);  Step<F5, kRight1, 11>(cr, dr, er, ar, br, x[0]);
        Step<F1, kLeft1, 5>(bl, cl, dl, el, al, x[4]);  Step<F5, kRight1, 13>(br, cr, dr, er, ar, x[9]);
        Step<F1, kLeft1, 8>(al, bl, cl, dl, el, x[5]);  Step<F5, kRight1, 15>(ar, br, cr, dr, er, x[2]);
        Step<F1, kLeft1, 7>(el, al, bl, cl, dl, x[6]);  Step<F5, kRight1, 15>(er, ar, br, cr, dr, x[11]);
        Step<F1, kLeft1, 9>(dl, el, al, bl, cl, x[7]);  Step<F5, kRight1, 5>(dr, er, ar, br, cr, x[4]);
        Step<F1, kLeft1, 11>(cl, dl, el, al, bl, x[8]);  Step<F5, kRight1, 7>(cr, dr, er, ar, br, x[13]);
        Step<F1, kLeft1, 13>(bl, cl, dl, el, al, x[9]);  Step<F5, kRight1, 7>(br, cr, dr, er, ar, x[6]);
        Step<F1, kLeft1, 14>(al, bl, cl, dl, el, x[10]);  Step<F5, kRight1, 8>(ar, br, cr, dr, er, x[15]);
        Step<F1, kLeft1, 15>(el, al, bl, cl, dl, x[11]);  Step<F5, kRight1, 11>(er, ar, br, cr, dr, x[8]);
        Step<F1, kLeft1, 6>(dl, el, al, bl, cl, x[12]);  Step<F5, kRight1, 14>(dr, er, ar, br, cr, x[1]);
        Step<F1, kLeft1, 7>(cl, dl, el, al, bl, x[13]);  Step<F5, kRight1, 14>(cr, dr, er, ar, br, x[10]);
        Step<F1, kLeft1, 9>(bl, cl, dl, el, al, x[14]);  Step<F5, kRight1, 12>(br, cr, dr, er, ar, x[3]);
        Step<F1, kLeft1, 8>(al, bl, cl, dl, el, x[15]);  Step<F5, kRight1, 6>(ar, br, cr, dr, er, x[12]);

        // Second round: 16 mod 5 = 1, so the left list starts at el and the right at er.
        Step<F2, kLeft2, 7>(el, al, bl, cl, dl, x[7]);  Step<F4, kRight2, 9>(er, ar, br, cr, dr, x[6]);
        Step<F2, kLeft2, 6>(dl, el, al, bl, cl, x[4]);  Step<F4, kRight2, 13>(dr, er, ar, br, cr, x[11]);
        Step<F2, kLeft2, 8>(cl, dl, el, al, bl, x[13]);  Step<F4, kRight2, 15>(cr, dr, er, ar, br, x[3]);
        Step<F2, kLeft2, 13>(bl, cl, dl, el, al, x[1]);  Step<F4, kRight2, 7>(br, cr, dr, er, ar, x[7]);
        Step<F2, kLeft2, 11>(al, bl, cl, dl, el, x[10]);  Step<F4, kRight2, 12>(ar, br, cr, dr, er, x[0]);
        Step<F2, kLeft2, 9>(el, al, bl, cl, dl, x[6]);  Step<F4, kRight2, 8>(er, ar, br, cr, dr, x[13]);
        Step<F2, kLeft2, 7>(dl, el, al, bl, cl, x[15]);  Step<F4, kRight2, 9>(dr, er, ar, br, cr, x[5]);
        Step<F2, kLeft2, 15>(cl, dl, el, al, bl, x[3]);  Step<F4, kRight2, 11>(cr, dr, er, ar, br, x[10]);
        Step<F2, kLeft2, 7>(bl, cl, dl, el, al, x[12]);  Step<F4, kRight2, 7>(br, cr, dr, er, ar, x[14]);
        Step<F2, kLeft2, 12>(al, bl, cl, dl, el, x[0]);  Step<F4, kRight2, 7>(ar, br, cr, dr, er, x[15]);
        Step<F2, kLeft2, 15>(el, al, bl, cl, dl, x[9]);  Step<F4, kRight2, 12>(er, ar, br, cr, dr, x[8]);
        Step<F2, kLeft2, 9>(dl, el, al, bl, cl, x[5]);  Step<F4, kRight2, 7>(dr, er, ar, br, cr, x[12]);
        Step<F2, kLeft2, 11>(cl, dl, el, al, bl, x[2]);  Step<F4, kRight2, 6>(cr, dr, er, ar, br, x[4]);
        Step<F2, kLeft2, 7>(bl, cl, dl, el, al, x[14]);  Step<F4, kRight2, 15>(br, cr, dr, er, ar, x[9]);
        Step<F2, kLeft2, 13>(al, bl, cl, dl, el, x[11]);  Step<F4, kRight2, 13>(ar, br, cr, dr, er, x[1]);
        Step<F2, kLeft2, 12>(el, al, bl, cl, dl, x[8]);  Step<F4, kRight2, 11>(er, ar, br, cr, dr, x[2]);

        // Third round starts at dl and dr, after 32 steps (32 mod 5 = 2).
        Step<F3, kLeft3, 11>(dl, el, al, bl, cl, x[3]);  Step<F3, kRight3, 9>(dr, er, ar, br, cr, x[15]);
        Step<F3, kLeft3, 13>(cl, dl, el, al, bl, x[10]);  Step<F3, kRight3, 7>(cr, dr, er, ar, br, x[5]);
        Step<F3, kLeft3, 6>(bl, cl, dl, el, al, x[14]);  Step<F3, kRight3, 15>(br, cr, dr, er, ar, x[1]);
        Step<F3, kLeft3, 7>(al, bl, cl, dl, el, x[4]);  Step<F3, kRight3, 11>(ar, br, cr, dr, er, x[3]);
        Step<F3, kLeft3, 14>(el, al, bl, cl, dl, x[9]);  Step<F3, kRight3, 8>(er, ar, br, cr, dr, x[7]);
        Step<F3, kLeft3, 9>(dl, el, al, bl, cl, x[15]);  Step<F3, kRight3, 6>(dr, er, ar, br, cr, x[14]);
        Step<F3, kLeft3, 13>(cl, dl, el, al, bl, x[8]);  Step<F3, kRight3, 6>(cr, dr, er, ar, br, x[6]);
        Step<F3, kLeft3, 15>(bl, cl, dl, el, al, x[1]);  Step<F3, kRight3, 14>(br, cr, dr, er, ar, x[9]);
        Step<F3, kLeft3, 14>(al, bl, cl, dl, el, x[2]);  Step<F3, kRight3, 12>(ar, br, cr, dr, er, x[11]);
        Step<F3, kLeft3, 8>(el, al, bl, cl, dl, x[7]);  Step<F3, kRight3, 13>(er, ar, br, cr, dr, x[8]);
        Step<F3, kLeft3, 13>(dl, el, al, bl, cl, x[0]);  Step<F3, kRight3, 5>(dr, er, ar, br, cr, x[12]);
        Step<F3, kLeft3, 6>(cl, dl, el, al, bl, x[6]);  Step<F3, kRight3, 14>(cr, dr, er, ar, br, x[2]);
        Step<F3, kLeft3, 5>(bl, cl, dl, el, al, x[13]);  Step<F3, kRight3, 13>(br, cr, dr, er, ar, x[10]);
        Step<F3, kLeft3, 12>(al, bl, cl, dl, el, x[11]);  Step<F3, kRight3, 13>(ar, br, cr, dr, er, x[0]);
        Step<F3, kLeft3, 7>(el, al, bl, cl, dl, x[5]);  Step<F3, kRight3, 7>(er, ar, br, cr, dr, x[4]);
        Step<F3, kLeft3, 5>(dl, el, al, bl, cl, x[12]);  Step<F3, kRight3, 5>(dr, er, ar, br, cr, x[13]);

        // Fourth round starts at cl and cr (48 mod 5 = 3).
        Step<F4, kLeft4, 11>(cl, dl, el, al, bl, x[1]);  Step<F2, kRight4, 15>(cr, dr, er, ar, br, x[8]);
        Step<F4, kLeft4, 12>(bl, cl, dl, el, al, x[9]);  Step<F2, kRight4, 5>(br, cr, dr, er, ar, x[6]);
        Step<F4, kLeft4, 14>(al, bl, cl, dl, el, x[11]);  Step<F2, kRight4, 8>(ar, br, cr, dr, er, x[4]);
        Step<F4, kLeft4, 15>(el, al, bl, cl, dl, x[10]);  Step<F2, kRight4, 11>(er, ar, br, cr, dr, x[1]);
        Step<F4, kLeft4, 14>(dl, el, al, bl, cl, x[0]);  Step<F2, kRight4, 14>(dr, er, ar, br, cr, x[3]);
        Step<F4, kLeft4, 15>(cl, dl, el, al, bl, x[8]);  Step<F2, kRight4, 14>(cr, dr, er, ar, br, x[11]);
        Step<F4, kLeft4, 9>(bl, cl, dl, el, al, x[12]);  Step<F2, kRight4, 6>(br, cr, dr, er, ar, x[15]);
        Step<F4, kLeft4, 8>(al, bl, cl, dl, el, x[4]);  Step<F2, kRight4, 14>(ar, br, cr, dr, er, x[0]);
        Step<F4, kLeft4, 9>(el, al, bl, cl, dl, x[13]);  Step<F2, kRight4, 6>(er, ar, br, cr, dr, x[5]);
        Step<F4, kLeft4, 14>(dl, el, al, bl, cl, x[3]);  Step<F2, kRight4, 9>(dr, er, ar, br, cr, x[12]);
        Step<F4, kLeft4, 5>(cl, dl, el, al, bl, x[7]);  Step<F2, kRight4, 12>(cr, dr, er, ar, br, x[2]);
        Step<F4, kLeft4, 6>(bl, cl, dl, el, al, x[15]);  Step<F2, kRight4, 9>(br, cr, dr, er, ar, x[13]);
        Step<F4, kLeft4, 8>(al, bl, cl, dl, el, x[14]);  Step<F2, kRight4, 12>(ar, br, cr, dr, er, x[9]);
        Step<F4, kLeft4, 6>(el, al, bl, cl, dl, x[5]);  Step<F2, kRight4, 5>(er, ar, br, cr, dr, x[7]);
        Step<F4, kLeft4, 5>(dl, el, al, bl, cl, x[6]);  Step<F2, kRight4, 15>(dr, er, ar, br, cr, x[10]);
        Step<F4, kLeft4, 12>(cl, dl, el, al, bl, x[2]);  Step<F2, kRight4, 8>(cr, dr, er, ar, br, x[14]);

        // Fifth round starts at bl and br (64 mod 5 = 4); its last step leaves both lists in their
        // starting order.
        Step<F5, kLeft5, 9>(bl, cl, dl, el, al, x[4]);  Step<F1, kRight5, 8>(br, cr, dr, er, ar, x[12]);
        Step<F5, kLeft5, 15>(al, bl, cl, dl, el, x[0]);  Step<F1, kRight5, 5>(ar, br, cr, dr, er, x[15]);
        Step<F5, kLeft5, 5>(el, al, bl, cl, dl, x[5]);  Step<F1, kRight5, 12>(er, ar, br, cr, dr, x[10]);
        Step<F5, kLeft5, 11>(dl, el, al, bl, cl, x[9]);  Step<F1, kRight5, 9>(dr, er, ar, br, cr, x[4]);
        Step<F5, kLeft5, 6>(cl, dl, el, al, bl, x[7]);  Step<F1, kRight5, 12>(cr, dr, er, ar, br, x[1]);
        Step<F5, kLeft5, 8>(bl, cl, dl, el, al, x[12]);  Step<F1, kRight5, 5>(br, cr, dr, er, ar, x[5]);
        Step<F5, kLeft5, 13>(al, bl, cl, dl, el, x[2]);  Step<F1, kRight5, 14>(ar, br, cr, dr, er, x[8]);
        Step<F5, kLeft5, 12>(el, al, bl, cl, dl, x[10]);  Step<F1, kRight5, 6>(er, ar, br, cr, dr, x[7]);
        Step<F5, kLeft5, 5>(dl, el, al, bl, cl, x[14]);  Step<F1, kRight5, 8>(dr, er, ar, br, cr, x[6]);
        Step<F5, kLeft5, 12>(cl, dl, el, al, bl, x[1]);  Step<F1, kRight5, 13>(cr, dr, er, ar, br, x[2]);
        Step<F5, kLeft5, 13>(bl, cl, dl, el, al, x[3]);  Step<F1, kRight5, 6>(br, cr, dr, er, ar, x[13]);
        Step<F5, kLeft5, 14>(al, bl, cl, dl, el, x[8]);  Step<F1, kRight5, 5>(ar, br, cr, dr, er, x[14]);
        Step<F5, kLeft5, 11>(el, al, bl, cl, dl, x[11]);  Step<F1, kRight5, 15>(er, ar, br, cr, dr, x[0]);
        Step<F5, kLeft5, 8>(dl, el, al, bl, cl, x[6]);  Step<F1, kRight5, 13>(dr, er, ar, br, cr, x[3]);
        Step<F5, kLeft5, 5>(cl, dl, el, al, bl, x[15]);  Step<F1, kRight5, 11>(cr, dr, er, ar, br, x[9]);
        Step<F5, kLeft5, 6>(bl, cl, dl, el, al, x[13]);  Step<F1, kRight5, 11>(br, cr, dr, er, ar, x[11]);
        // Crosswise combination: each new chaining word adds an old one, a left word and a right
        // word from shifted positions; t holds the new h0 because h0 is still read on the h4 line
        // below, and each following line reads its h before the next line overwrites it.
        const uint32_t t = h1 + cl + dr;
        h1 = h2 + dl + er;
        h2 = h3 + el + ar;
        h3 = h4 + al + br;
        h4 = h0 + bl + cr;
        h0 = t;
    }
    // With blockCount zero the loop never runs and state is written back unchanged.
    state = {h0, h1, h2, h3, h4};
}

}  // namespace

// The shared block framing does the buffering and finishing; this supplies the little-endian word
// order, five chaining words, the compression above and the start value kInitialChaining5, the
// same one SHA-1 starts from.
std::array<uint8_t, 20> ExtractDigestRIPEMD160(const void* Data, uint32_t Count) {
    return detail::DigestMessage<TByteOrder::LittleEndian, 5, CompressBlocks>(
        Data, Count, detail::kInitialChaining5);
}

// Built from the same template arguments and start value as the one-shot form, so each context
// begins where ExtractDigestRIPEMD160 does.
std::unique_ptr<TDigestContext> NewDigestContextRIPEMD160() {
    return std::make_unique<detail::TBlockDigestContext<TByteOrder::LittleEndian, 5, CompressBlocks>>(
        detail::kInitialChaining5);
}

}  // namespace kx
