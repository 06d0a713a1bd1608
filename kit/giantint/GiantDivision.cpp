// Division by a 32-bit integer and by a giant. The giant divisions are schoolbook long division
// over 32-bit digits: one estimated quotient digit per step, corrected at most twice (Knuth's
// algorithm D).
#include <bit>
#include <string>

#include "GiantDigits.h"
#include "KXGtMath.h"

namespace kx {

using namespace giant;

namespace {

// u[0..m) = q * v[0..n) + r for magnitudes in normal form with m >= n >= 1: writes the m - n + 1
// digits of q (top digits may be zero) and, when r is given, the n digits of r.
void divide_magnitudes(const uint32_t* u, int32_t m, const uint32_t* v, int32_t n, uint32_t* q, uint32_t* r) {
    constexpr uint64_t Base = uint64_t{1} << 32;
    if (n == 1) {
        uint64_t remainder = 0;
        for (int32_t j = m - 1; j >= 0; --j) {
            const uint64_t t = (remainder << 32) | u[j];
            q[j] = static_cast<uint32_t>(t / v[0]);
            remainder = t % v[0];
        }
        if (r != nullptr) r[0] = static_cast<uint32_t>(remainder);
        return;
    }
    // Both operands shifted left until the divisor's top bit is set, which keeps each estimate
    // within two of the true digit. un has one digit more than u.
    const int shift = std::countl_zero(v[n - 1]);
    uint32_t vn[MaxDigits];
    uint32_t un[MaxDigits + 1];
    for (int32_t i = n - 1; i > 0; --i)
        vn[i] = shift == 0 ? v[i] : (v[i] << shift) | (v[i - 1] >> (32 - shift));
    vn[0] = v[0] << shift;
    un[m] = shift == 0 ? 0 : u[m - 1] >> (32 - shift);
    for (int32_t i = m - 1; i > 0; --i)
        un[i] = shift == 0 ? u[i] : (u[i] << shift) | (u[i - 1] >> (32 - shift));
    un[0] = u[0] << shift;

    for (int32_t j = m - n; j >= 0; --j) {
        // Estimate from the top two digits of the running remainder and the divisor's top digit,
        // then refine it with the divisor's second digit.
        const uint64_t top = (uint64_t{un[j + n]} << 32) | un[j + n - 1];
        uint64_t qhat = top / vn[n - 1];
        uint64_t rhat = top % vn[n - 1];
        while (qhat >= Base || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= Base) break;
        }
        // Subtract qhat times the divisor from the remainder's window.
        int64_t borrow = 0;
        uint64_t carry = 0;
        for (int32_t i = 0; i < n; ++i) {
            const uint64_t product = qhat * vn[i] + carry;
            carry = product >> 32;
            const int64_t t = int64_t{un[i + j]} - borrow - static_cast<int64_t>(product & 0xFFFFFFFF);
            un[i + j] = static_cast<uint32_t>(t);
            borrow = t < 0 ? 1 : 0;
        }
        const int64_t t = int64_t{un[j + n]} - borrow - static_cast<int64_t>(carry);
        un[j + n] = static_cast<uint32_t>(t);
        // The estimate was one too large (rare): add the divisor back once.
        if (t < 0) {
            --qhat;
            uint64_t sum = 0;
            for (int32_t i = 0; i < n; ++i) {
                sum = uint64_t{un[i + j]} + vn[i] + (sum >> 32);
                un[i + j] = static_cast<uint32_t>(sum);
            }
            un[j + n] += static_cast<uint32_t>(sum >> 32);
        }
        q[j] = static_cast<uint32_t>(qhat);
    }
    if (r != nullptr) {
        for (int32_t i = 0; i < n; ++i)
            r[i] = shift == 0 ? un[i] : (un[i] >> shift) | (un[i + 1] << (32 - shift));
    }
}

}  // namespace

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
    TGiantTemps pool;
    GiantInt copy = pool.Take();
    gtog(g, copy);
    return idivg(i, copy);
}

namespace {

// n := sign(n) * (|n| div d) when Quotient, else sign(n) * (|n| mod d); d must be positive.
// Function names the caller in the errors.
void divide_giant(GiantInt d, GiantInt n, bool Quotient, const char* Function) {
    if (iszero(d)) throw EGiantIntError(std::string("Zero division in ") + Function);
    if (d->sign < 0) throw EGiantIntError(std::string("Negative divisor is not enabled in ") + Function);
    const bool negative = n->sign < 0;
    const int32_t m = used(n), l = used(d);
    if (m < l) {  // |n| < d: the quotient is 0 and the remainder n itself
        if (Quotient) clearg(n);
        return;
    }
    uint32_t quotient[MaxDigits];
    uint32_t remainder[MaxDigits];
    divide_magnitudes(n->digits, m, d->digits, l, quotient, Quotient ? nullptr : remainder);
    const int32_t length = Quotient ? m - l + 1 : l;
    copy_digits(n->digits, Quotient ? quotient : remainder, length);
    finish_magnitude(n, length, m, negative);
}

}  // namespace

void divg(GiantInt d, GiantInt n) { divide_giant(d, n, true, "divg"); }

void modg(GiantInt d, GiantInt n) { divide_giant(d, n, false, "modg"); }

void bdivg(GiantInt v, GiantInt u) {
    int32_t k = bitlen(u) - bitlen(v);
    if (k < 0) {
        clearg(u);
        return;
    }
    TGiantTemps pool;
    GiantInt t = pool.Take();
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
