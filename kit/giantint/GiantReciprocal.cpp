// Division by a cached divisor through its cached reciprocal (Barrett reduction): two partial
// products and a few subtractions in place of a shift-and-subtract division.
#include <algorithm>
#include <memory>

#include "GiantDigits.h"
#include "GiantReciprocal.h"
#include "KXGtMath.h"
#include "SecureRandom.h"

namespace kx {

using namespace giant;

namespace giant {

TDivisorCache& divisor_cache() {
    // Each thread has its own cache, made on its first use and freed when the thread ends.
    thread_local std::unique_ptr<TDivisorCache> cache = std::make_unique<TDivisorCache>();
    return *cache;
}

bool below_divisor(const TGiantInt* n, const TDivisorCache& cache) {
    const TGiantInt* d = &cache.divisor;
    return compare_magnitudes(n->digits, used(n), d->digits, used(d)) < 0;
}

void reduce_by_reciprocal(GiantInt n, GiantInt quotient, GiantInt scratch1, GiantInt scratch2,
                          TDivisorCache& cache) {
    if (below_divisor(n, cache)) {
        if (quotient != nullptr) clearg(quotient);
        return;
    }
    GiantInt d = &cache.divisor;
    const int32_t b = cache.bits;
    // The estimate is within a few units of the quotient only below 2^(2b); larger values, the
    // divisor 1 and an empty cache (divisor 0, refused there) take the shift-and-subtract division.
    if (b == 0 || bitlen(n) > 2 * b) {
        if (quotient != nullptr) {
            gtog(n, quotient);
            divg(d, quotient);
        }
        modg(d, n);
        return;
    }
    const int32_t ln = used(n);
    const int32_t l = used(d);
    // Here D <= n < 2^(2b), so b >= 1 and D has at most 511 digits.

    // q1 := n div 2^(b-1)
    GiantInt q1 = scratch1;
    gtog(n, q1);
    shrg(b - 1, q1);

    // qhat := (q1 * R) div 2^(b+1), leaving out the partial products of the columns below c0: they
    // add less than 2^(b+1) to the product, so qhat falls short of the exact estimate by at most 1.
    const TGiantInt* r = &cache.reciprocal;
    GiantInt qhat = scratch2;
    const int32_t lq = used(q1);
    const int32_t lr = used(r);
    const int32_t c0 = std::max(0, (b + 1 - 43) / 32);
    const int32_t productLen = lq + lr;
    zero_digits(qhat->digits, std::max(productLen, used(qhat)));
    for (int32_t i = 0; i < lq; ++i) {
        const int32_t k0 = std::max(0, c0 - i);
        if (k0 >= lr) continue;
        qhat->digits[i + lr] = mul_row_add(qhat->digits + i + k0, r->digits + k0, lr - k0, q1->digits[i]);
    }
    qhat->sign = top_length(qhat->digits, productLen);
    shrg(b + 1, qhat);

    // n - qhat*D lies in 0..5D, below 2^(32(l+1)): the low l+1 digits of both sides suffice.
    GiantInt low = scratch1;
    const int32_t width = l + 1;
    const int32_t lh = used(qhat);
    zero_digits(low->digits, std::max(width, used(low)));
    for (int32_t i = 0; i < std::min(lh, width); ++i) {
        const int32_t len = std::min(l, width - i);
        const uint32_t carry = mul_row_add(low->digits + i, d->digits, len, qhat->digits[i]);
        if (i + len < width) low->digits[i + len] = carry;
    }
    low->sign = top_length(low->digits, width);
    sub_digits(n->digits, n->digits, low->digits, width);
    finish_magnitude(n, width, ln, false);

    int32_t corrections = 0;
    while (compg(n, d) >= 0) {
        subg(d, n);
        ++corrections;
    }
    if (quotient != nullptr) {
        gtog(qhat, quotient);
        iaddg(corrections, quotient);
    }
}

void set_divisor(TDivisorCache& cache, GiantInt d) {
    TGiantTemps pool;
    GiantInt below = pool.Take();
    gtog(d, below);
    iaddg(-1, below);
    const int32_t b = bitlen(below);
    GiantInt reciprocal = pool.Take();
    utog(1, reciprocal);
    shlg(2 * b, reciprocal);
    divg(d, reciprocal);
    // The cache changes only once the whole reciprocal stands, so a refused divisor leaves it whole.
    gtog(d, &cache.divisor);
    gtog(reciprocal, &cache.reciprocal);
    cache.bits = b;
    clearg(&cache.montgomerySquare);
}

void reduce_modulo(GiantInt x, TDivisorCache& cache) {
    const bool negative = x->sign < 0;
    absg(x);
    // A value already below D, as a public operation's input is, takes no temporaries: giving
    // them back would wipe two whole records for nothing.
    if (!below_divisor(x, cache)) {
        TGiantTemps pool;
        reduce_by_reciprocal(x, nullptr, pool.Take(), pool.Take(), cache);
    }
    // A negative value maps to D - (|x| mod D), except that a multiple of D stays 0.
    if (negative && !iszero(x)) {
        negg(x);
        addg(&cache.divisor, x);
    }
}

TPreparedModulus::~TPreparedModulus() { Reset(); }

void TPreparedModulus::Reset() {
    FReady = false;
    if (FCache) vcl::SecureWipe(FCache.get(), sizeof(TDivisorCache));
}

TDivisorCache& TPreparedModulus::Prepared(GiantInt m) {
    // Made on first use: a component that never runs an operation does not carry three records.
    if (!FCache) FCache = std::make_unique<TDivisorCache>();
    // The comparison keeps a record of an earlier modulus from ever serving another one.
    if (!FReady || compg(m, &FCache->divisor) != 0) {
        set_divisor(*FCache, m);
        FReady = true;
    }
    return *FCache;
}

void TPreparedModulus::Power(GiantInt x, GiantInt n, GiantInt m) { power_modulo(x, n, Prepared(m)); }

}  // namespace giant

void gtodivisor(GiantInt d) {
    // Public-key operations exponentiate by the same modulus call after call: its reciprocal (and
    // its Montgomery constant) are still here. Zero never is, so it still reaches divg's refusal.
    TDivisorCache& cache = divisor_cache();
    if (!iszero(d) && compg(d, &cache.divisor) == 0) return;
    set_divisor(cache, d);
}

void divgnext(GiantInt n) {
    const bool negative = n->sign < 0;
    absg(n);
    TGiantTemps pool;
    GiantInt q = pool.Take();
    reduce_by_reciprocal(n, q, pool.Take(), pool.Take());
    gtog(q, n);
    if (negative) negg(n);
}

void modgnext(GiantInt n) { reduce_modulo(n, divisor_cache()); }

}  // namespace kx
