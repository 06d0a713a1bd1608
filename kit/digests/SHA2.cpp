// SHA-2: one compression for both word sizes, eight working words over a message schedule kept as
// a ring of sixteen words. SHA-256 runs 64 rounds over 32-bit words, SHA-512 80 over 64-bit words
// with other rotations and constants; SHA-224 and SHA-384 are the same compressions started from
// other chaining values and shortened. On x86 processors with the SHA extensions SHA-256 runs on
// their instructions (SHA256Extensions.cpp), chosen here.
#include "SHA2.h"

#include <bit>
#include <utility>

#include "BlockDigest.h"
#include "SHABlocks.h"

namespace kx {
namespace {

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
    static constexpr Word kRound[80] = {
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

// Round t. The eight working words stay in place and their roles turn instead: in round t, "a" is
// v[-t mod 8], "b" the next one, and so on, so the round only writes "d" and "h" (the new "e" and "a").
template <class W, int t, class Word = typename W::Word>
inline void Round(Word (&v)[8], Word (&w)[16], const uint8_t* block) {
    Word x;
    if constexpr (t < 16)
        x = w[t] = LoadWord<TByteOrder::BigEndian, Word>(block + sizeof(Word) * t);
    else
        x = w[t & 15] += Small(w[(t - 2) & 15], W::kSmall1) + w[(t - 7) & 15] + Small(w[(t - 15) & 15], W::kSmall0);
    Word &a = v[(8 - t % 8) % 8], &b = v[(9 - t % 8) % 8], &c = v[(10 - t % 8) % 8], &d = v[(11 - t % 8) % 8];
    Word &e = v[(12 - t % 8) % 8], &f = v[(13 - t % 8) % 8], &g = v[(14 - t % 8) % 8], &h = v[(15 - t % 8) % 8];
    const Word t1 = h + Big(e, W::kBig1) + (g ^ (e & (f ^ g))) + W::kRound[t] + x;
    d += t1;
    h = t1 + Big(a, W::kBig0) + ((a & b) | (c & (a | b)));
}

template <class W, int... t, class Word = typename W::Word>
inline void Rounds(Word (&v)[8], Word (&w)[16], const uint8_t* block, std::integer_sequence<int, t...>) {
    (Round<W, t>(v, w, block), ...);
}

template <class W, class Word = typename W::Word>
void Compress(std::array<Word, 8>& state, const uint8_t* blocks, size_t blockCount) {
    for (; blockCount != 0; --blockCount, blocks += detail::kBlockSizeOf<Word>) {
        Word v[8], w[16];
        for (int i = 0; i < 8; ++i) v[i] = state[i];
        Rounds<W>(v, w, blocks, std::make_integer_sequence<int, std::size(W::kRound)>{});
        for (int i = 0; i < 8; ++i) state[i] += v[i];
    }
}

void CompressSHA256(std::array<uint32_t, 8>& state, const uint8_t* blocks, size_t blockCount) {
#ifdef KX_SHA_EXTENSIONS
    static const bool useExtensions = detail::SHAExtensionsAvailable();
    if (useExtensions) return detail::SHA256CompressExtensions(state, blocks, blockCount);
#endif
    detail::SHA256CompressPortable(state, blocks, blockCount);
}

constexpr std::array<uint32_t, 8> kInitial224 = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                                 0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
constexpr std::array<uint32_t, 8> kInitial256 = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr std::array<uint64_t, 8> kInitial384 = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17,
                                                 0x152fecd8f70e5939, 0x67332667ffc00b31, 0x8eb44a8768581511,
                                                 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
constexpr std::array<uint64_t, 8> kInitial512 = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
                                                 0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f,
                                                 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

// The framing of each digest: its word, its compression and how many chaining words it gives.
template <size_t OutWords>
using TSHA256Framing = detail::TWordDigestContext<uint32_t, TByteOrder::BigEndian, 8, CompressSHA256, OutWords>;
template <size_t OutWords>
using TSHA512Framing =
    detail::TWordDigestContext<uint64_t, TByteOrder::BigEndian, 8, detail::SHA512Compress, OutWords>;

}  // namespace

void detail::SHA256CompressPortable(std::array<uint32_t, 8>& state, const uint8_t* blocks, size_t blockCount) {
    Compress<TSHA256Words>(state, blocks, blockCount);
}

void detail::SHA512Compress(std::array<uint64_t, 8>& state, const uint8_t* blocks, size_t blockCount) {
    Compress<TSHA512Words>(state, blocks, blockCount);
}

std::array<uint8_t, 28> ExtractDigestSHA224(const void* Data, uint32_t Count) {
    return detail::DigestWords<uint32_t, TByteOrder::BigEndian, 8, CompressSHA256, 7>(Data, Count, kInitial224);
}

std::array<uint8_t, 32> ExtractDigestSHA256(const void* Data, uint32_t Count) {
    return detail::DigestWords<uint32_t, TByteOrder::BigEndian, 8, CompressSHA256>(Data, Count, kInitial256);
}

std::array<uint8_t, 48> ExtractDigestSHA384(const void* Data, uint32_t Count) {
    return detail::DigestWords<uint64_t, TByteOrder::BigEndian, 8, detail::SHA512Compress, 6>(Data, Count, kInitial384);
}

std::array<uint8_t, 64> ExtractDigestSHA512(const void* Data, uint32_t Count) {
    return detail::DigestWords<uint64_t, TByteOrder::BigEndian, 8, detail::SHA512Compress>(Data, Count, kInitial512);
}

std::unique_ptr<TDigestContext> NewDigestContextSHA224() { return std::make_unique<TSHA256Framing<7>>(kInitial224); }
std::unique_ptr<TDigestContext> NewDigestContextSHA256() { return std::make_unique<TSHA256Framing<8>>(kInitial256); }
std::unique_ptr<TDigestContext> NewDigestContextSHA384() { return std::make_unique<TSHA512Framing<6>>(kInitial384); }
std::unique_ptr<TDigestContext> NewDigestContextSHA512() { return std::make_unique<TSHA512Framing<8>>(kInitial512); }

}  // namespace kx
