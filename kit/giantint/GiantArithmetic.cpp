// Signed addition, subtraction and multiplication. The signed cases are reduced to three
// magnitude routines that read the operands in place and never change the first argument.
#include <algorithm>

#include "GiantDigits.h"
#include "KXGtMath.h"

namespace kx {

using namespace giant;

namespace {

// |b| := |a| + |b|; returns the new digit count. a may be b itself.
int32_t normal_addg(const TGiantInt* a, int32_t la, TGiantInt* b, int32_t lb) {
    uint32_t* r = b->digits;
    uint32_t carry;
    int32_t len;
    if (la <= lb) {
        carry = add_digits(r, r, a->digits, la);
        for (int32_t i = la; carry != 0 && i < lb; ++i) carry = (++r[i] == 0);
        len = lb;
    } else {
        carry = add_digits(r, r, a->digits, lb);
        carry = add_carry(r + lb, a->digits + lb, la - lb, carry);
        len = la;
    }
    if (carry != 0) {
        if (len == MaxDigits) throw EGiantIntError("Overflow in normal_addg");
        r[len++] = carry;
    }
    return len;
}

// |b| := |b| - |a|, requires |b| >= |a|; returns the new digit count.
int32_t normal_subg(const TGiantInt* a, int32_t la, TGiantInt* b, int32_t lb) {
    uint32_t* r = b->digits;
    uint32_t borrow = sub_digits(r, r, a->digits, la);
    for (int32_t i = la; borrow != 0 && i < lb; ++i) borrow = (r[i]-- == 0);
    if (borrow != 0) throw EGiantIntError("Overflow in normal_subg");
    return top_length(r, lb);
}

// |b| := |a| - |b|, requires |a| >= |b|; returns the new digit count.
int32_t reverse_subg(const TGiantInt* a, int32_t la, TGiantInt* b, int32_t lb) {
    uint32_t* r = b->digits;
    uint32_t borrow = sub_digits(r, a->digits, r, lb);
    borrow = sub_borrow(r + lb, a->digits + lb, la - lb, borrow);
    if (borrow != 0) throw EGiantIntError("Overflow in reverse_subg");
    return top_length(r, la);
}

// b := b + (a negated when negateA): the common body of addg and subg.
void add_signed(GiantInt a, bool negateA, GiantInt b) {
    const int32_t la = used(a);
    const int32_t lb = used(b);
    if (la == 0) return;
    const bool aNegative = (a->sign < 0) != negateA;
    if (lb == 0) {
        gtog(a, b);
        b->sign = aNegative ? -la : la;
        return;
    }
    const bool bNegative = b->sign < 0;
    if (aNegative == bNegative) {
        const int32_t len = normal_addg(a, la, b, lb);
        b->sign = bNegative ? -len : len;
    } else if (compare_magnitudes(b->digits, lb, a->digits, la) >= 0) {
        const int32_t len = normal_subg(a, la, b, lb);
        b->sign = bNegative ? -len : len;
    } else {
        const int32_t len = reverse_subg(a, la, b, lb);
        b->sign = aNegative ? -len : len;
    }
}

}  // namespace

namespace giant {

void multiply_into(const TGiantInt* a, const TGiantInt* b, TGiantInt* r, const char* overflowMessage) {
    const int32_t la = used(a);
    const int32_t lb = used(b);
    const int32_t old = used(r);
    if (la == 0 || lb == 0) {
        finish_magnitude(r, 0, old, false);
        return;
    }
    // A product has la+lb-1 or la+lb digits: one digit over the record may still fit.
    if (la + lb > MaxDigits + 1) throw EGiantIntError(overflowMessage);
    // The longer operand runs in the inner loop.
    const TGiantInt* x = la >= lb ? a : b;
    const TGiantInt* y = la >= lb ? b : a;
    const uint32_t top = mul_digits(r->digits, x->digits, std::max(la, lb), y->digits, std::min(la, lb));
    const int32_t topIndex = la + lb - 1;
    if (topIndex < MaxDigits) {
        r->digits[topIndex] = top;
    } else if (top != 0) {
        throw EGiantIntError(overflowMessage);
    }
    finish_magnitude(r, std::min(la + lb, MaxDigits), old, (a->sign < 0) != (b->sign < 0));
}

void square_into(const TGiantInt* a, TGiantInt* r, const char* overflowMessage) {
    const int32_t l = used(a);
    const int32_t old = used(r);
    // Any magnitude of more than 512 digits has a square of at least 1025 digits.
    if (2 * l > MaxDigits) throw EGiantIntError(overflowMessage);
    square_digits(r->digits, a->digits, l);
    finish_magnitude(r, 2 * l, old, false);
}

}  // namespace giant

void addg(GiantInt a, GiantInt b) {
    add_signed(a, false, b);
}

void subg(GiantInt a, GiantInt b) {
    add_signed(a, true, b);
}

void iaddg(int32_t i, GiantInt g) {
    if (iszero(g)) {
        itog(i, g);
        return;
    }
    TGiantTemps pool;
    GiantInt t = pool.Take();
    itog(i, t);
    addg(t, g);
}

void mulg(GiantInt a, GiantInt b) {
    const char* overflow = "Multiplication overflow in mulg";
    TGiantTemps pool;
    GiantInt t = pool.Take();
    if (a == b) {
        square_into(b, t, overflow);
    } else {
        multiply_into(a, b, t, overflow);
    }
    gtog(t, b);
}

void squareg(GiantInt g) {
    TGiantTemps pool;
    GiantInt t = pool.Take();
    square_into(g, t, "Multiplication overflow in squareg");
    gtog(t, g);
}

}  // namespace kx
