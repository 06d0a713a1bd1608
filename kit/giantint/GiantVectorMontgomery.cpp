// Montgomery products word by word over 52-bit limbs: for each limb b[i], the vectors add the low
// and the high halves of a * b[i] and of N * y (y clears the lowest column), and move one lane
// down. The lowest column, the only one y depends on, is followed in a scalar register one round
// ahead of the vectors, so that the chain of each round is a few scalar multiplications rather
// than the vectors' latency. No branch or index depends on the values.
#include "GiantVectorMontgomery.h"

#include <algorithm>
#include <array>
#include <utility>

#include "GiantMontgomery.h"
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

// r[0..m) := the 52-bit limbs of g.
void giant_to_limbs52(const TGiantInt* g, uint64_t* r, int32_t m) {
    const int32_t l = used(g);
    auto digit = [&](int32_t i) -> uint64_t { return i < l ? g->digits[i] : 0; };
    for (int32_t j = 0; j < m; ++j) {
        const int32_t bit = 52 * j;
        const int32_t i = bit / 32;
        const int32_t s = bit % 32;
        const uint64_t window = digit(i) | (digit(i + 1) << 32);  // 64 bits from digit i
        r[j] = ((window >> s) | (s > 12 ? digit(i + 2) << (64 - s) : 0)) & Mask;
    }
}

#if defined(__x86_64__)

// r := a * b / 2^(52m) mod N, below 2N for a, b below 2N; r may be a or b. a, b and n hold 8K
// limbs, zero from m on.
template <int32_t K>
__attribute__((target("avx512f,avx512ifma"))) void product52(const uint64_t* a, const uint64_t* b,
                                                              const uint64_t* n, uint64_t k0, int32_t m,
                                                              uint64_t* r) {
    using u128 = unsigned __int128;
    // Lane j of the sum of the sets is column i + j. Up to twelve vectors, a's products and N's
    // run in two sets, two chains of multiply-adds; above, one set, or they leave the registers.
    constexpr int32_t Sets = K <= 12 ? 2 : 1;
    __m512i acc[Sets][K];
    __m512i* x = acc[0];
    __m512i* z = acc[Sets - 1];
    const __m512i zero = _mm512_setzero_si512();
    for (int32_t s = 0; s < Sets; ++s) {
        for (int32_t k = 0; k < K; ++k) acc[s][k] = zero;
    }
    uint64_t low = 0;  // column i, which lane 0 leaves to this register
    const uint64_t a0 = a[0], a1 = a[1], n0 = n[0], n1 = n[1];
    for (int32_t i = 0; i < m; ++i) {
        const uint64_t bi = b[i];
        // Column i + 1 before this round's products, taken now so the vectors are not waited for.
        __m512i first = x[0];
        if constexpr (Sets == 2) first = _mm512_add_epi64(x[0], z[0]);
        const uint64_t above =
            static_cast<uint64_t>(_mm_extract_epi64(_mm512_maskz_extracti32x4_epi32(0xF, first, 0), 1));
        low += (a0 * bi) & Mask;
        const uint64_t y = (low * k0) & Mask;
        low += (n0 * y) & Mask;  // now a multiple of 2^52
        // Column i + 1 after this round: its lanes' low halves, column i's high halves and carry.
        low = above + ((a1 * bi) & Mask) + static_cast<uint64_t>((static_cast<u128>(a0) * bi) >> 52) +
              ((n1 * y) & Mask) + static_cast<uint64_t>((static_cast<u128>(n0) * y) >> 52) + (low >> 52);
        const __m512i vb = _mm512_set1_epi64(static_cast<long long>(bi));
        const __m512i vy = _mm512_set1_epi64(static_cast<long long>(y));
#pragma GCC unroll 20
        for (int32_t k = 0; k < K; ++k) {
            x[k] = _mm512_madd52lo_epu64(x[k], _mm512_loadu_si512(a + 8 * k), vb);
            z[k] = _mm512_madd52lo_epu64(z[k], _mm512_loadu_si512(n + 8 * k), vy);
        }
        // One lane down: lane j now holds column i + 1 + j, where the high halves of lane j belong.
        // (The zero-masked form: the plain one starts from an undefined value that GCC warns of.)
        for (int32_t s = 0; s < Sets; ++s) {
#pragma GCC unroll 20
            for (int32_t k = 0; k < K; ++k) {
                acc[s][k] = _mm512_maskz_alignr_epi64(0xFF, k + 1 < K ? acc[s][k + 1] : zero, acc[s][k], 1);
            }
        }
#pragma GCC unroll 20
        for (int32_t k = 0; k < K; ++k) {
            x[k] = _mm512_madd52hi_epu64(x[k], _mm512_loadu_si512(a + 8 * k), vb);
            z[k] = _mm512_madd52hi_epu64(z[k], _mm512_loadu_si512(n + 8 * k), vy);
        }
        // Lane 0, column i + 1, is in low already.
        for (int32_t s = 0; s < Sets; ++s) acc[s][0] = _mm512_mask_mov_epi64(acc[s][0], 1, zero);
    }
    // A lane gains less than 2^54 a round, so it stays below 2^62: carry the lanes into 52-bit limbs.
    uint64_t sum[8 * K];
    for (int32_t k = 0; k < K; ++k) {
        if constexpr (Sets == 2) x[k] = _mm512_add_epi64(x[k], z[k]);
        _mm512_storeu_si512(sum + 8 * k, x[k]);
    }
    sum[0] = low;
    uint64_t carry = 0;
    for (int32_t j = 0; j < 8 * K; ++j) {
        const uint64_t v = sum[j] + carry;
        r[j] = v & Mask;
        carry = v >> 52;
    }
}

// product52 for every vector count from MinVectors on, indexed by count - MinVectors.
template <int32_t... I>
constexpr std::array<TVectorMontgomery::Product, sizeof...(I)> product_table(std::integer_sequence<int32_t, I...>) {
    return {product52<I + TVectorMontgomery::MinVectors>...};
}

constexpr auto Products = product_table(
    std::make_integer_sequence<int32_t, TVectorMontgomery::MaxVectors - TVectorMontgomery::MinVectors + 1>());

#endif

}  // namespace

bool TVectorMontgomery::suits(int32_t bits) {
#if defined(__x86_64__)
    // Below three vectors (831 bits) the 64-bit products win, too few lanes being busy; above
    // twenty (8318 bits) the accumulators outgrow the vector registers.
    static const bool hasIfma = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512ifma");
    return hasIfma && vectors_for(bits) >= MinVectors && vectors_for(bits) <= MaxVectors;
#else
    (void)bits;
    return false;
#endif
}

TVectorMontgomery::TVectorMontgomery(const TGiantInt* d, TGiantTemps& pool, TDivisorCache& cache)
    : FLimbs(limbs_for(bit_length(d))), FVectors(vectors_for(bit_length(d))), FInverse(0), FProduct(nullptr) {
#if defined(__x86_64__)
    FProduct = Products[FVectors - MinVectors];
#endif
    giant_to_limbs52(d, FModulus, limb_count());
    FInverse = negated_inverse(FModulus[0]) & Mask;
    giant_to_limbs52(montgomery_square(52 * FLimbs, pool, cache), FRSquared, limb_count());
}

void TVectorMontgomery::multiply(const uint64_t* a, const uint64_t* b, uint64_t*& r) {
    FProduct(a, b, FModulus, FInverse, FLimbs, r);
}

void TVectorMontgomery::copy(const uint64_t* a, uint64_t*& r) { std::copy(a, a + limb_count(), r); }

void TVectorMontgomery::to_montgomery(const TGiantInt* g, uint64_t* r) {
    uint64_t value[8 * MaxVectors];
    giant_to_limbs52(g, value, limb_count());
    multiply(value, FRSquared, r);
}

void TVectorMontgomery::from_montgomery(const uint64_t* a, TGiantInt* g) {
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
    const uint64_t keep = 0 - borrow;  // all ones when value < N
    for (int32_t j = 0; j < count; ++j) value[j] = (value[j] & keep) | (less[j] & ~keep);
    // 52-bit limbs to 32-bit digits.
    const int32_t old = used(g);
    const int32_t digits = (52 * FLimbs + 31) / 32;
    for (int32_t i = 0; i < digits; ++i) {
        const int32_t bit = 32 * i;
        const int32_t j = bit / 52;
        const int32_t s = bit % 52;
        uint64_t d = value[j] >> s;
        if (s > 20 && j + 1 < count) d |= value[j + 1] << (52 - s);
        g->digits[i] = static_cast<uint32_t>(d);
    }
    finish_magnitude(g, digits, std::max(old, digits), false);
}

}  // namespace kx::giant
