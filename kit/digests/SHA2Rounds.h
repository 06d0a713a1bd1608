// The rounds of the SHA-2 compressions, internal to their files: each word size's rotations and
// round constants, and the round itself, shared by the portable compressions (SHA2.cpp) and
// SHA-512's vector one (SHA512Vector.cpp), which differ only in how they make the schedule.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "SHABlocks.h"

namespace kx::detail {

struct TSHA256Words {
    using Word = uint32_t;
    static constexpr int kBig0[3] = {2, 13, 22}, kBig1[3] = {6, 11, 25};
    static constexpr int kSmall0[3] = {7, 18, 3}, kSmall1[3] = {17, 19, 10};  // two rotations, a shift
    static constexpr const Word (&kRound)[64] = detail::kSHA256Rounds;
};

struct TSHA512Words {
    using Word = uint64_t;
    static constexpr int kBig0[3] = {28, 34, 39}, kBig1[3] = {14, 18, 41};
    static constexpr int kSmall0[3] = {1, 8, 7}, kSmall1[3] = {19, 61, 6};
    alignas(16) static constexpr Word kRound[80] = {
        0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
        0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
        0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
        0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
        0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
        0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
        0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
        0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
        0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
        0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
        0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
        0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
        0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
        0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
        0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
        0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};
};

template <class Word>
inline Word Big(Word x, const int (&r)[3]) {
    return std::rotr(x, r[0]) ^ std::rotr(x, r[1]) ^ std::rotr(x, r[2]);
}
template <class Word>
inline Word Small(Word x, const int (&r)[3]) {
    return std::rotr(x, r[0]) ^ std::rotr(x, r[1]) ^ (x >> r[2]);
}

// The eight working words, and b ^ c of the coming round. The majority of a, b and c is
// ((a ^ b) & (b ^ c)) ^ b, so each round leaves its own a ^ b as the next round's b ^ c: one word
// carried from round to round, so that the working words, the schedule's pointer and the rounds'
// temporaries all stay in registers.
template <class Word>
struct TWorkingWords {
    Word v[8];
    Word bc;

    explicit TWorkingWords(const std::array<Word, 8>& state) {
        for (int i = 0; i < 8; ++i) v[i] = state[i];
        bc = state[1] ^ state[2];
    }
    void AddTo(std::array<Word, 8>& state) const {
        for (int i = 0; i < 8; ++i) state[i] += v[i];
    }
};

// Round t, given the sum of its schedule word and round constant. The eight working words stay in
// place and their roles turn instead: in round t, "a" is v[-t mod 8], "b" the next one, and so on,
// so the round only writes "d" and "h" (the new "e" and "a"). The choice's two halves have no bit
// in common, so they are added apart, and the new "e" is summed in the order in which its terms
// come from "e", the rotations last; the new "a" takes the same sum back less "d". Always inlined:
// a round called out of line would lose its caller's instruction set.
template <class W, int t, class Word = typename W::Word>
[[gnu::always_inline]] inline void Round(TWorkingWords<Word>& working, Word scheduled) {
    Word (&v)[8] = working.v;
    Word &a = v[(8 - t % 8) % 8], &b = v[(9 - t % 8) % 8], &d = v[(11 - t % 8) % 8];  // "c" is in working
    Word &e = v[(12 - t % 8) % 8], &f = v[(13 - t % 8) % 8], &g = v[(14 - t % 8) % 8], &h = v[(15 - t % 8) % 8];
    const Word hw = h + scheduled, oldD = d, ab = a ^ b;
    d = (oldD + hw + (f & e) + (g & ~e)) + Big(e, W::kBig1);
    h = (d - oldD) + ((ab & working.bc) ^ b) + Big(a, W::kBig0);
    working.bc = ab;
}

}  // namespace kx::detail
