// Modular exponentiation by the cached reciprocal, and integer powers.
#include "GiantDigits.h"
#include "GiantReciprocal.h"
#include "KXGtMath.h"

namespace kx {

using namespace giant;

void powermodg(GiantInt x, GiantInt n, GiantInt g) {
    gtodivisor(g);
    PoolScope pool;
    GiantInt base = pool.take();
    GiantInt product = pool.take();
    GiantInt scratch1 = pool.take();
    GiantInt scratch2 = pool.take();
    // Reducing the base first keeps every product below g^2, inside the reciprocal's range and
    // far from the record's capacity, whatever size or sign x has.
    gtog(x, base);
    modgnext(base);
    const char* overflow = "Multiplication overflow in powermodg";
    const int32_t bits = bitlen(n);
    utog(1, x);
    // Right to left: base runs through x^(2^i), multiplied in where bit i of the exponent is set.
    for (int32_t i = 0; i < bits; ++i) {
        if (bitval(n, i) != 0) {
            multiply_into(x, base, product, overflow);
            reduce_by_reciprocal(product, nullptr, scratch1, scratch2);
            gtog(product, x);
        }
        if (i + 1 < bits) {
            square_into(base, product, overflow);
            reduce_by_reciprocal(product, nullptr, scratch1, scratch2);
            gtog(product, base);
        }
    }
}

void powerg(int32_t a, int32_t b, GiantInt g) {
    PoolScope pool;
    GiantInt t = pool.take();
    itog(a, t);
    utog(1, g);
    while (b > 0) {
        if ((b & 1) != 0) mulg(t, g);
        b >>= 1;
        if (b > 0) squareg(t);
    }
}

}  // namespace kx
