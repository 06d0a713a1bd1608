// Montgomery products word by word over 52-bit limbs: for each limb b[i], the vectors add the low
// and the high halves of a * b[i] and of N * y (y clears the lowest column), and move one lane
// down. The lowest column, the only one y depends on, is followed in a scalar register one round
// ahead of the vectors, so that the chain of each round is a few scalar multiplications rather
// than the vectors' latency. No branch or index depends on the values.
#include "GiantVectorMontgomery.h"

#include <algorithm>
#include <array>
#include <utility>

#include "CPUFeatures.h"
#include "ConstantTime.h"
#include "GiantMontgomery.h"
#include "GiantSecret.h"
#include "KXGtMath.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kx::giant {

namespace {

constexpr uint64_t Mask = (uint64_t(1) << 52) - 1;

// The limbs for 4N < R: bits + 2 bits.
int32_t limbs_for(int32_t bits) { return (bits + 2 + 51) / 52; }

int32_t vectors_for(int32_t bits) { return (limbs_for(bits) + 7) / 8; }

// bitlen only reads its argument; it takes the kit's non-const handle.
int32_t bit_length(const TGiantInt* g) { return bitlen(const_cast<GiantInt>(g)); }

// r[0..m) := the 52-bit limbs of x[0..n), 64-bit limbs. Positions only, no value, choose the steps.
void limbs64_to_52(const uint64_t* x, int32_t n, uint64_t* r, int32_t m) {
    for (int32_t j = 0; j < m; ++j) {
        const int32_t bit = 52 * j, i = bit / 64, s = bit % 64;
        const uint64_t low = i < n ? x[i] >> s : 0;
        const uint64_t high = s > 12 && i + 1 < n ? x[i + 1] << (64 - s) : 0;
        r[j] = (low | high) & Mask;
    }
}

// r[0..n) := the 64-bit limbs of x[0..m), 52-bit limbs, modulo 2^(64n).
void limbs52_to_64(const uint64_t* x, int32_t m, uint64_t* r, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        uint64_t v = 0;
        for (int32_t j = (64 * i) / 52; j < m && 52 * j < 64 * (i + 1); ++j) {
            const int32_t shift = 52 * j - 64 * i;
            v |= shift >= 0 ? x[j] << shift : x[j] >> -shift;
        }
        r[i] = v;
    }
}

#if defined(__x86_64__)

// One product of a kernel: r := a * b / 2^(52m) mod n, with k0 = -1/n mod 2^52.
struct TProduct52 {
    const uint64_t* a;
    const uint64_t* b;
    const uint64_t* n;
    uint64_t k0;
    uint64_t* r;
};

// P independent products of m limbs each, their steps interleaved: one product's round is a chain
// of scalar multiplications that leaves the vector units idle part of the time, which a second
// product's round fills. Each r := a * b / 2^(52m) mod n, below 2n for a, b below 2n; r may be a or
// b. a, b and n hold 8K limbs, zero from m on.
template <int32_t K, int32_t P>
__attribute__((target("avx512f,avx512ifma"))) void products52(const TProduct52 (&ops)[P], int32_t m) {
    using u128 = unsigned __int128;
    // Lane j of the sum of the sets is column i + j. Up to twelve vectors, a's products and N's
    // run in two sets, two chains of multiply-adds; above, one set, or they leave the registers.
    constexpr int32_t Sets = K <= 12 ? 2 : 1;
    __m512i acc[P][Sets][K];
    const __m512i zero = _mm512_setzero_si512();
    uint64_t low[P];  // column i, which lane 0 leaves to this register
#pragma GCC unroll 4
    for (int32_t p = 0; p < P; ++p) {
        low[p] = 0;
        for (int32_t s = 0; s < Sets; ++s) {
            for (int32_t k = 0; k < K; ++k) acc[p][s][k] = zero;
        }
    }
    for (int32_t i = 0; i < m; ++i) {
        __m512i vb[P], vy[P];
#pragma GCC unroll 4
        for (int32_t p = 0; p < P; ++p) {
            const TProduct52& o = ops[p];
            __m512i* x = acc[p][0];
            __m512i* z = acc[p][Sets - 1];
            const uint64_t bi = o.b[i], a0 = o.a[0], a1 = o.a[1], n0 = o.n[0], n1 = o.n[1];
            // Column i + 1 before this round's products, taken now so the vectors are not waited for.
            __m512i first = x[0];
            if constexpr (Sets == 2) first = _mm512_add_epi64(x[0], z[0]);
            const uint64_t above =
                static_cast<uint64_t>(_mm_extract_epi64(_mm512_maskz_extracti32x4_epi32(0xF, first, 0), 1));
            low[p] += (a0 * bi) & Mask;
            const uint64_t y = (low[p] * o.k0) & Mask;
            low[p] += (n0 * y) & Mask;  // now a multiple of 2^52
            // Column i + 1 after this round: its lanes' low halves, column i's high halves and carry.
            low[p] = above + ((a1 * bi) & Mask) + static_cast<uint64_t>((static_cast<u128>(a0) * bi) >> 52) +
                     ((n1 * y) & Mask) + static_cast<uint64_t>((static_cast<u128>(n0) * y) >> 52) + (low[p] >> 52);
            vb[p] = _mm512_set1_epi64(static_cast<long long>(bi));
            vy[p] = _mm512_set1_epi64(static_cast<long long>(y));
        }
#pragma GCC unroll 4
        for (int32_t p = 0; p < P; ++p) {
            __m512i* x = acc[p][0];
            __m512i* z = acc[p][Sets - 1];
#pragma GCC unroll 20
            for (int32_t k = 0; k < K; ++k) {
                x[k] = _mm512_madd52lo_epu64(x[k], _mm512_loadu_si512(ops[p].a + 8 * k), vb[p]);
                z[k] = _mm512_madd52lo_epu64(z[k], _mm512_loadu_si512(ops[p].n + 8 * k), vy[p]);
            }
        }
        // One lane down: lane j now holds column i + 1 + j, where the high halves of lane j belong.
        // (The zero-masked form: the plain one starts from an undefined value that GCC warns of.)
#pragma GCC unroll 4
        for (int32_t p = 0; p < P; ++p) {
            for (int32_t s = 0; s < Sets; ++s) {
#pragma GCC unroll 20
                for (int32_t k = 0; k < K; ++k) {
                    acc[p][s][k] =
                        _mm512_maskz_alignr_epi64(0xFF, k + 1 < K ? acc[p][s][k + 1] : zero, acc[p][s][k], 1);
                }
            }
        }
#pragma GCC unroll 4
        for (int32_t p = 0; p < P; ++p) {
            __m512i* x = acc[p][0];
            __m512i* z = acc[p][Sets - 1];
#pragma GCC unroll 20
            for (int32_t k = 0; k < K; ++k) {
                x[k] = _mm512_madd52hi_epu64(x[k], _mm512_loadu_si512(ops[p].a + 8 * k), vb[p]);
                z[k] = _mm512_madd52hi_epu64(z[k], _mm512_loadu_si512(ops[p].n + 8 * k), vy[p]);
            }
            // Lane 0, column i + 1, is in low already.
            for (int32_t s = 0; s < Sets; ++s) acc[p][s][0] = _mm512_mask_mov_epi64(acc[p][s][0], 1, zero);
        }
    }
    // A lane gains less than 2^54 a round, so it stays below 2^62: carry the lanes into 52-bit limbs.
#pragma GCC unroll 4
    for (int32_t p = 0; p < P; ++p) {
        uint64_t sum[8 * K];
        for (int32_t k = 0; k < K; ++k) {
            __m512i v = acc[p][0][k];
            if constexpr (Sets == 2) v = _mm512_add_epi64(v, acc[p][1][k]);
            _mm512_storeu_si512(sum + 8 * k, v);
        }
        sum[0] = low[p];
        uint64_t carry = 0;
        for (int32_t j = 0; j < 8 * K; ++j) {
            const uint64_t v = sum[j] + carry;
            ops[p].r[j] = v & Mask;
            carry = v >> 52;
        }
    }
}

template <int32_t K>
void product52(const uint64_t* a, const uint64_t* b, const uint64_t* n, uint64_t k0, int32_t m, uint64_t* r) {
    products52<K, 1>({{a, b, n, k0, r}}, m);
}

template <int32_t K>
void product52_pair(const TProduct52 (&ops)[2], int32_t m) {
    products52<K, 2>(ops, m);
}

// product52 for every vector count from MinVectors on, indexed by count - MinVectors; the same for
// product52_pair up to MaxPairVectors.
template <int32_t... I>
constexpr std::array<TVectorMontgomery::Product, sizeof...(I)> product_table(std::integer_sequence<int32_t, I...>) {
    return {product52<I + TVectorMontgomery::MinPairVectors>...};
}
template <int32_t... I>
constexpr std::array<void (*)(const TProduct52 (&)[2], int32_t), sizeof...(I)> pair_table(
    std::integer_sequence<int32_t, I...>) {
    return {product52_pair<I + TVectorMontgomery::MinPairVectors>...};
}

constexpr auto Products = product_table(
    std::make_integer_sequence<int32_t, TVectorMontgomery::MaxVectors - TVectorMontgomery::MinPairVectors + 1>());
constexpr auto PairProducts = pair_table(
    std::make_integer_sequence<int32_t, TVectorMontgomery::MaxPairVectors - TVectorMontgomery::MinPairVectors + 1>());

#endif

// Whether this processor has the vector multiply-add and a modulus of bits bits takes low to high
// vectors.
bool vectors_between(int32_t bits, int32_t low, int32_t high) {
#if defined(__x86_64__)
    return CPUFeatures().avx512ifma && vectors_for(bits) >= low && vectors_for(bits) <= high;
#else
    (void)bits, (void)low, (void)high;
    return false;
#endif
}

}  // namespace

// Below three vectors (831 bits) the 64-bit products win, too few lanes being busy; above twenty
// (8318 bits) the accumulators outgrow the vector registers.
bool TVectorMontgomery::suits(int32_t bits) { return vectors_between(bits, MinVectors, MaxVectors); }

bool TVectorMontgomery::suits_pair(int32_t bitsX, int32_t bitsY) {
    return limbs_for(bitsX) == limbs_for(bitsY) && vectors_between(bitsX, MinPairVectors, MaxPairVectors);
}

TVectorMontgomery::TVectorMontgomery(const TGiantInt* d, TGiantTemps& pool, TDivisorCache& cache)
    : TVectorMontgomery(bit_length(d)) {
    uint64_t modulus[secret::MaxLimbs];
    const int32_t n = secret::limbs_for_digits(used(d));
    secret::from_giant(d, modulus, n);
    set_modulus(modulus, n);
    uint64_t square[secret::MaxLimbs];
    const TGiantInt* s = montgomery_square(52 * FLimbs, pool, cache);
    secret::from_giant(s, square, secret::limbs_for_digits(used(s)));
    limbs64_to_52(square, secret::limbs_for_digits(used(s)), FRSquared, limb_count());
}

TVectorMontgomery::TVectorMontgomery(const uint64_t* modulus, int32_t limbs, int32_t bits) : TVectorMontgomery(bits) {
    set_modulus(modulus, limbs);
    uint64_t square[secret::MaxLimbs];
    secret::power_of_two(2 * 52 * FLimbs, modulus, limbs, square);
    limbs64_to_52(square, limbs, FRSquared, limb_count());
}

TVectorMontgomery::TVectorMontgomery(int32_t bits)
    : FLimbs(limbs_for(bits)), FVectors(vectors_for(bits)), FInverse(0), FProduct(nullptr) {
#if defined(__x86_64__)
    FProduct = Products[FVectors - MinPairVectors];
#endif
}

void TVectorMontgomery::set_modulus(const uint64_t* modulus, int32_t limbs) {
    limbs64_to_52(modulus, limbs, FModulus, limb_count());
    FInverse = negated_inverse(FModulus[0]) & Mask;
}

void TVectorMontgomery::multiply(const uint64_t* a, const uint64_t* b, uint64_t*& r) {
    FProduct(a, b, FModulus, FInverse, FLimbs, r);
}

void TVectorMontgomery::multiply_pair(TVectorMontgomery& x, const uint64_t* ax, const uint64_t* bx, uint64_t* rx,
                                      TVectorMontgomery& y, const uint64_t* ay, const uint64_t* by, uint64_t* ry) {
#if defined(__x86_64__)
    PairProducts[x.FVectors - MinPairVectors]({{ax, bx, x.FModulus, x.FInverse, rx}, {ay, by, y.FModulus, y.FInverse, ry}},
                                          x.FLimbs);
#else
    x.multiply(ax, bx, rx);
    y.multiply(ay, by, ry);
#endif
}

void TVectorMontgomery::copy(const uint64_t* a, uint64_t*& r) { std::copy(a, a + limb_count(), r); }

void TVectorMontgomery::to_montgomery(const TGiantInt* g, uint64_t* r) {
    uint64_t value[secret::MaxLimbs];
    const int32_t n = secret::limbs_for_digits(used(g));
    secret::from_giant(g, value, n);
    to_montgomery(value, n, r);
}

void TVectorMontgomery::to_montgomery(const uint64_t* x, int32_t limbs, uint64_t* r) {
    uint64_t value[8 * MaxVectors];
    limbs64_to_52(x, limbs, value, limb_count());
    multiply(value, FRSquared, r);
}

void TVectorMontgomery::from_montgomery(const uint64_t* a, TGiantInt* g) {
    uint64_t value[secret::MaxLimbs];
    const int32_t n = (52 * FLimbs + 63) / 64;
    from_montgomery(a, value, n);
    secret::to_giant(value, n, g);
}

void TVectorMontgomery::from_montgomery(const uint64_t* a, uint64_t* x, int32_t limbs) {
    // a / R mod N comes out at most N (N itself for a multiple of N): one masked subtraction.
    const int32_t count = limb_count();
    uint64_t one[8 * MaxVectors] = {1};
    uint64_t value[8 * MaxVectors];
    uint64_t* result = value;
    multiply(a, one, result);
    uint64_t less[8 * MaxVectors];
    uint64_t borrow = 0;
    for (int32_t j = 0; j < count; ++j) {
        const uint64_t v = value[j] - FModulus[j] - borrow;
        less[j] = v & Mask;
        borrow = v >> 63;
    }
    ct::copy_if(ct::mask_from_bit(borrow ^ 1), value, less, count);
    limbs52_to_64(value, count, x, limbs);
}

}  // namespace kx::giant
