// Division by a 32-bit integer and by a giant. The giant divisions are non-restoring
// shift-and-subtract loops that work off the bit-length difference a step at a time.
#include "GiantDigits.h"
#include "KXGtMath.h"

namespace kx {

using namespace giant;

int32_t idivg(int32_t i, GiantInt g) {
    if (i == 0) throw EGiantIntError("Divide by zero");
    const int32_t l = used(g);
    const int64_t wide = i;
    const uint64_t divisor = static_cast<uint64_t>(wide < 0 ? -wide : wide);
    uint64_t remainder = 0;
    for (int32_t j = l - 1; j >= 0; --j) {
        const uint64_t t = (remainder << 32) | g->digits[j];
        g->digits[j] = static_cast<uint32_t>(t / divisor);
        remainder = t % divisor;
    }
    const bool negative = (i < 0) != (g->sign < 0);
    finish_magnitude(g, l, l, negative);
    return static_cast<int32_t>(remainder);
}

int32_t imodg(int32_t i, GiantInt g) {
    if (i == 1) return 0;
    PoolScope pool;
    GiantInt copy = pool.take();
    gtog(g, copy);
    return idivg(i, copy);
}

void divg(GiantInt d, GiantInt n) {
    if (iszero(d)) throw EGiantIntError("Zero division in divg");
    if (d->sign < 0) throw EGiantIntError("Negative divisor is not enabled in divg");
    const bool negative = n->sign < 0;
    absg(n);
    const int32_t order = compg(n, d);
    if (order < 0) {
        clearg(n);
        return;
    }
    if (order == 0) {
        itog(negative ? -1 : 1, n);
        return;
    }
    PoolScope pool;
    GiantInt r = pool.take();
    GiantInt q = pool.take();
    GiantInt t = pool.take();
    gtog(n, r);
    clearg(n);  // n now gathers the quotient
    const int32_t dBits = bitlen(d);
    int32_t k = bitlen(r) - dBits;
    if (k > 0) {
        gtog(d, t);
        shlg(k, t);
        utog(1, q);
        shlg(k, q);
        // r may go negative; the next step brings it back instead of restoring at once.
        for (;;) {
            if (r->sign < 0) {
                addg(t, r);
                subg(q, n);
            } else {
                subg(t, r);
                addg(q, n);
            }
            const int32_t next = bitlen(r) - dBits;
            if (next <= 0) break;
            if (next != k) {
                shrg(k - next, t);
                shrg(k - next, q);
                k = next;
            }
        }
    }
    while (r->sign >= 0) {
        subg(d, r);
        iaddg(1, n);
    }
    while (r->sign < 0) {
        addg(d, r);
        iaddg(-1, n);
    }
    if (negative) negg(n);
}

void modg(GiantInt d, GiantInt n) {
    if (iszero(d)) throw EGiantIntError("Zero division in modg");
    if (d->sign < 0) throw EGiantIntError("Negative divisor is not enabled in modg");
    const bool negative = n->sign < 0;
    absg(n);
    const int32_t order = compg(n, d);
    if (order < 0) {
        if (negative) negg(n);
        return;
    }
    if (order == 0) {
        clearg(n);
        return;
    }
    PoolScope pool;
    GiantInt t = pool.take();
    const int32_t dBits = bitlen(d);
    int32_t k = bitlen(n) - dBits;
    if (k > 0) {
        gtog(d, t);
        shlg(k, t);
        for (;;) {
            if (n->sign < 0) {
                addg(t, n);
            } else {
                subg(t, n);
            }
            const int32_t next = bitlen(n) - dBits;
            if (next <= 0) break;
            if (next != k) {
                shrg(k - next, t);
                k = next;
            }
        }
    }
    while (n->sign >= 0) subg(d, n);
    while (n->sign < 0) addg(d, n);
    if (negative) negg(n);
}

void bdivg(GiantInt v, GiantInt u) {
    int32_t k = bitlen(u) - bitlen(v);
    if (k < 0) {
        clearg(u);
        return;
    }
    PoolScope pool;
    GiantInt t = pool.take();
    gtog(v, t);
    shlg(k, t);
    if (compg(u, t) < 0) --k;
    if (k < 0) {
        clearg(u);
    } else {
        utog(1, u);
        shlg(k, u);
    }
}

}  // namespace kx
