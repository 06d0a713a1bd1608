// Modular inverses by three forms of Euclid's algorithm, the binary one on limbs for an odd modulus,
// and the binary greatest common divisor.
#include <algorithm>

#include "GiantDigits.h"
#include "GiantPublicInverse.h"
#include "GiantSecret.h"
#include "KXGtMath.h"

namespace kx {

using namespace giant;

namespace {

// x := x mod n in 0..n-1; a negative residue would otherwise reach divg as a divisor.
void reduce_nonnegative(GiantInt n, GiantInt x) {
    modg(n, x);
    if (x->sign < 0) addg(n, x);
}

// g1 := g0 - q*g1 with g0 := old g1, and the same for the cofactors u0 (x) and u1.
void euclid_step(GiantInt q, GiantInt g0, GiantInt g1, GiantInt u0, GiantInt u1, GiantInt t) {
    gtog(g1, t);
    mulg(q, t);
    subg(t, g0);  // g0 - q*g1
    gtog(g1, t);
    gtog(g0, g1);
    gtog(t, g0);
    gtog(u1, t);
    mulg(q, t);
    subg(t, u0);  // u0 - q*u1
    gtog(u1, t);
    gtog(u0, u1);
    gtog(t, u0);
}

// The extended Euclid shared by invmodg and binvg; binary picks power-of-two quotients.
bool extended_euclid(GiantInt n, GiantInt x, bool binary) {
    reduce_nonnegative(n, x);
    if (isone(x)) return true;
    TGiantTemps pool;
    GiantInt g0 = pool.Take();
    GiantInt g1 = pool.Take();
    GiantInt u1 = pool.Take();
    GiantInt q = pool.Take();
    GiantInt t = pool.Take();
    gtog(n, g0);
    gtog(x, g1);
    utog(1, u1);
    clearg(x);  // x plays u0
    while (!iszero(g1)) {
        gtog(g0, q);
        if (binary) {
            bdivg(g1, q);
        } else {
            divg(g1, q);
        }
        euclid_step(q, g0, g1, x, u1, t);
    }
    if (isone(g0)) {
        if (x->sign < 0) addg(n, x);
        return true;
    }
    gtog(g0, x);
    return false;
}

}  // namespace

bool invmodg(GiantInt n, GiantInt x) {
    return extended_euclid(n, x, false);
}

bool binvg(GiantInt n, GiantInt x) {
    return extended_euclid(n, x, true);
}

bool mod_inverse(GiantInt n, GiantInt x) {
    TGiantTemps pool;
    GiantInt g0 = pool.Take();
    GiantInt g1 = pool.Take();
    GiantInt c0 = pool.Take();
    GiantInt c1 = pool.Take();
    GiantInt q = pool.Take();
    GiantInt t = pool.Take();
    gtog(x, g0);
    if (g0->sign < 0) reduce_nonnegative(n, g0);
    gtog(n, g1);
    utog(1, c0);
    bool negative = false;
    // The cofactors stay non-negative; their true signs alternate, which the flag follows.
    while (!iszero(g1)) {
        gtog(g0, q);
        divg(g1, q);
        modg(g1, g0);  // the remainder
        gtog(g1, t);
        gtog(g0, g1);
        gtog(t, g0);
        gtog(c1, t);
        mulg(q, t);
        addg(c0, t);  // q*c1 + c0
        gtog(c1, c0);
        gtog(t, c1);
        negative = !negative;
    }
    if (negative) {
        negg(c0);
        addg(n, c0);  // n - c0
    }
    if (!isone(g0)) return false;
    modg(n, c0);
    gtog(c0, x);
    return true;
}

void gcdg(GiantInt a, GiantInt b) {
    const bool aZero = iszero(a);
    const bool bZero = iszero(b);
    if (aZero && bZero) {
        utog(1, b);
        return;
    }
    if (aZero) return;
    if (bZero) {
        gtog(a, b);
        return;
    }
    TGiantTemps pool;
    GiantInt u = pool.Take();
    GiantInt v = pool.Take();
    GiantInt t = pool.Take();
    gtog(a, u);
    absg(u);
    gtog(b, v);
    absg(v);
    const int32_t k = std::min(numtrailzeros(u), numtrailzeros(v));
    shrg(k, u);
    shrg(k, v);
    if (isodd(u)) {
        gtog(v, t);
        negg(t);
    } else {
        gtog(u, t);
    }
    while (!iszero(t)) {
        shrg(numtrailzeros(t), t);
        if (t->sign > 0) {
            gtog(t, u);
        } else {
            gtog(t, v);
            negg(v);
        }
        gtog(u, t);
        subg(v, t);
    }
    gtog(u, b);
    shlg(k, b);
}

namespace giant {

bool inverse_public(const uint64_t* a, const uint64_t* m, int32_t n, uint64_t* r) {
    // The binary extended algorithm: a * x1 = u and a * x2 = v (mod m) throughout, v odd; u is
    // halved while even, then, odd, loses v (after the two change places when u < v), until it is 0
    // and v is gcd(a, m), x2 its coefficient. The limbs of u and v above both their tops are dropped.
    uint64_t uLimbs[secret::MaxLimbs], vLimbs[secret::MaxLimbs], x1Limbs[secret::MaxLimbs], x2Limbs[secret::MaxLimbs];
    uint64_t *u = uLimbs, *v = vLimbs, *x1 = x1Limbs, *x2 = x2Limbs;
    std::copy(a, a + n, u);
    std::copy(m, m + n, v);
    std::fill(x1, x1 + n, 0);
    std::fill(x2, x2 + n, 0);
    x1[0] = 1;
    int32_t length = n;
    while (secret::is_zero(u, length) == 0) {
        while ((u[0] & 1) == 0) {
            secret::shift_right_one(u, length, 0);
            secret::halve_modulo(x1, m, n);
        }
        if (secret::less(u, v, length) != 0) {
            std::swap(u, v);
            std::swap(x1, x2);
        }
        secret::sub(u, u, v, length);
        if (secret::sub(x1, x1, x2, n) != 0) secret::add(x1, x1, m, n);
        while (length > 1 && u[length - 1] == 0 && v[length - 1] == 0) --length;
    }
    if (secret::equal_small(v, length, 1) == 0) return false;
    std::copy(x2, x2 + n, r);
    return true;
}

}  // namespace giant

}  // namespace kx
