// Modular exponentiation by the cached reciprocal, and integer powers.
#include <utility>

#include "GiantDigits.h"
#include "GiantReciprocal.h"
#include "KXGtMath.h"

namespace kx {

using namespace giant;

namespace {

constexpr const char* PowerOverflow = "Multiplication overflow in powermodg";

// Widest window of exponent bits taken at once: its table holds 2^(MaxWindow-1) odd powers.
constexpr int32_t MaxWindow = 5;

// The window that costs fewest multiplications for an exponent of this many bits: a table of
// 2^(w-1) odd powers against one multiplication per w+1 bits on average.
int32_t window_for(int32_t bits) {
    if (bits <= 24) return 1;
    if (bits <= 96) return 3;
    if (bits <= 384) return 4;
    return MaxWindow;
}

// Products reduced by the cached divisor. Every operand is already below the divisor, so each
// product lies below its square, inside the reciprocal's range.
class TModularProducts {
public:
    explicit TModularProducts(PoolScope& pool)
        : FProduct(pool.take()), FScratch1(pool.take()), FScratch2(pool.take()) {}

    // r := a * b mod D; r may be a or b.
    void multiply(GiantInt a, GiantInt b, GiantInt& r) {
        multiply_into(a, b, FProduct, PowerOverflow);
        reduce_by_reciprocal(FProduct, nullptr, FScratch1, FScratch2);
        keep(r);
    }

    // r := r^2 mod D.
    void square(GiantInt& r) {
        square_into(r, FProduct, PowerOverflow);
        reduce_by_reciprocal(FProduct, nullptr, FScratch1, FScratch2);
        keep(r);
    }

private:
    // The reduced product becomes r's giant and r's old giant the next product's scratch, which
    // saves copying a whole value per step.
    void keep(GiantInt& r) { std::swap(r, FProduct); }

    GiantInt FProduct;
    GiantInt FScratch1;
    GiantInt FScratch2;
};

}  // namespace

void powermodg(GiantInt x, GiantInt n, GiantInt g) {
    gtodivisor(g);
    const int32_t bits = bitlen(n);
    if (bits == 0) {
        utog(1, x);
        return;
    }
    PoolScope pool;
    TModularProducts products(pool);
    // Reducing the base first keeps every product below g^2, inside the reciprocal's range and
    // far from the record's capacity, whatever size or sign x has.
    GiantInt odd[1 << (MaxWindow - 1)];  // odd[i] = x^(2i+1) mod g
    odd[0] = pool.take();
    gtog(x, odd[0]);
    modgnext(odd[0]);
    const int32_t window = window_for(bits);
    if (window > 1) {
        GiantInt square = pool.take();
        gtog(odd[0], square);
        products.square(square);
        for (int32_t i = 1; i < (1 << (window - 1)); ++i) {
            odd[i] = pool.take();
            products.multiply(odd[i - 1], square, odd[i]);
        }
    }
    // Left to right over the exponent's magnitude: a zero bit costs one squaring, and a run of up
    // to window bits that ends in a set bit costs its squarings and one multiplication by a
    // table entry. The accumulator starts at the first window's power instead of at 1.
    GiantInt acc = pool.take();
    bool started = false;
    int32_t i = bits - 1;
    while (i >= 0) {
        if (bitval(n, i) == 0) {
            products.square(acc);
            --i;
            continue;
        }
        int32_t low = i - window + 1 < 0 ? 0 : i - window + 1;
        while (bitval(n, low) == 0) ++low;
        uint32_t value = 0;
        for (int32_t j = i; j >= low; --j) value = (value << 1) | (bitval(n, j) != 0 ? 1u : 0u);
        if (started) {
            for (int32_t j = i; j >= low; --j) products.square(acc);
            products.multiply(acc, odd[value >> 1], acc);
        } else {
            gtog(odd[value >> 1], acc);
            started = true;
        }
        i = low - 1;
    }
    gtog(acc, x);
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
