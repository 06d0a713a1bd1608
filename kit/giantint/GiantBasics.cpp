// Assignment, byte conversion, predicates, measures, sign handling, comparison and shifts.
#include <algorithm>
#include <bit>
#include <cstring>

#include "GiantDigits.h"
#include "KXGtMath.h"
#include "LoadStore.h"

namespace kx {

using namespace giant;

namespace {

// Negates in unsigned arithmetic, so INT32_MIN gives 2^31 without signed overflow; for example, -5
// becomes 0u - 0xFFFFFFFB = 5.
uint32_t magnitude_of(int32_t i) {
    const uint32_t u = static_cast<uint32_t>(i);
    return i < 0 ? 0u - u : u;
}

// Byte k of the digit area: bits 8k..8k+7 of the magnitude.
uint8_t area_byte(const TGiantInt* g, int32_t k) {
    // k >> 2 picks the digit and k & 3 the byte inside it; k = 5 reads digit 1 shifted right by 8.
    // Because it reads values rather than memory, host byte order does not matter.
    return static_cast<uint8_t>(g->digits[k >> 2] >> (8 * (k & 3)));
}

// Shifts in 64 bits, so that negating the most negative 32-bit count stays defined.
void shift_left(int64_t n, TGiantInt* g);
void shift_right(int64_t n, TGiantInt* g);

void shift_left(int64_t n, TGiantInt* g) {
    // A negative count shifts the other way. It is widened first, so -INT32_MIN is representable.
    if (n < 0) return shift_right(-n, g);
    const int32_t size = used(g);
    if (n == 0 || size == 0) return;
    // For n = 37 this gives one whole digit (words = 1) and then 5 bits.
    const int64_t words = n >> 5;
    const int32_t bits = static_cast<int32_t>(n & 31);
    // The spare digit is counted even for whole-digit shifts.
    if (size + words + 1 > MaxDigits) throw EGiantIntError("Left shift overflow");
    const int32_t w = static_cast<int32_t>(words);
    uint32_t* d = g->digits;
    int32_t len = size + w;
    if (bits == 0) {
        copy_digits(d + w, d, size);
    } else {
        // Top down, so that the shift can run in place.
        d[size + w] = d[size - 1] >> (32 - bits);
        // Each d[j] and d[j-1] is read before d[j+w] is written. With w >= 0, the higher writes
        // never clobber digits still to be read.
        for (int32_t j = size - 1; j > 0; --j) d[j + w] = (d[j] << bits) | (d[j - 1] >> (32 - bits));
        d[w] = d[0] << bits;
        // The spilled top digit counts toward the length only if it is nonzero. The overflow check
        // already reserved its slot.
        if (d[size + w] != 0) ++len;
    }
    // The low w digits were moved up, so they are cleared to leave zeros below the shifted value.
    zero_digits(d, w);
    g->sign = g->sign < 0 ? -len : len;
}

void shift_right(int64_t n, TGiantInt* g) {
    if (n < 0) return shift_left(-n, g);
    const int32_t size = used(g);
    if (n == 0 || size == 0) return;
    const int64_t words = n >> 5;
    const int32_t bits = static_cast<int32_t>(n & 31);
    // Every digit is shifted out, so the result is zero.
    if (words >= size) {
        clearg(g);
        return;
    }
    const int32_t w = static_cast<int32_t>(words);
    uint32_t* d = g->digits;
    int32_t m = size - w;
    if (bits == 0) {
        copy_digits(d, d + w, m);
    } else {
        // Each result digit joins the high bits of one source digit with the low bits of the next.
        // Reads run ahead of writes, so this works in place.
        for (int32_t j = 0; j + 1 < m; ++j) d[j] = (d[j + w] >> bits) | (d[j + w + 1] << (32 - bits));
        d[m - 1] = d[size - 1] >> bits;
        // The top digit can lose all its bits, for example 1 >> 1. It is then dropped to keep
        // normal form.
        if (d[m - 1] == 0) --m;
    }
    // Clears the w vacated top digits, so nothing nonzero stays above the new length.
    zero_digits(d + size - w, w);
    g->sign = g->sign < 0 ? -m : m;
}

}  // namespace

// ---- Assignment and conversion ------------------------------------------------------------------

void clearg(GiantInt g) {
    std::memset(g, 0, sizeof(TGiantInt));
}

void gtog(GiantInt src, GiantInt dst) {
    // Copying onto itself would change nothing, so it returns early.
    if (src == dst) return;
    const int32_t ls = used(src);
    const int32_t ld = used(dst);
    copy_digits(dst->digits, src->digits, ls);
    // Only digits the old value occupied are cleared; this keeps everything above the new length
    // zero.
    if (ld > ls) zero_digits(dst->digits + ls, ld - ls);
    dst->sign = src->sign;
}

void itog(int32_t i, GiantInt g) {
    clearg(g);
    if (i == 0) return;
    g->digits[0] = magnitude_of(i);
    g->sign = i < 0 ? -1 : 1;
}

void utog(uint32_t u, GiantInt g) {
    clearg(g);
    if (u == 0) return;
    g->digits[0] = u;
    g->sign = 1;
}

int32_t gtoi(GiantInt g) {
    const int32_t l = used(g);
    if (l == 0) return 0;
    if (l > 1) throw EGiantIntError("Giant too large for gtoi");
    const uint32_t d = g->digits[0];
    return static_cast<int32_t>(g->sign < 0 ? 0u - d : d);
}

void pdwtog(const uint32_t* source, int32_t count, GiantInt g) {
    clearg(g);
    // Widening before negating keeps INT32_MIN defined. Counts above MaxDigits are capped, and the
    // source digits past the cap are ignored.
    const int64_t wanted = count < 0 ? -static_cast<int64_t>(count) : count;
    const int32_t m = static_cast<int32_t>(wanted > MaxDigits ? MaxDigits : wanted);
    copy_digits(g->digits, source, m);
    g->sign = count < 0 ? -m : m;
    justg(g);
}

void pbtog(const void* source, int32_t length, GiantInt g, bool reverse) {
    const int64_t bytes = length < 0 ? -static_cast<int64_t>(length) : length;
    // Rounds up, so 5 bytes need 2 digits.
    const int64_t words = (bytes + 3) / 4;
    if (words > MaxDigits) throw EGiantIntError("Assignment overflow in pbtog");
    // The tail beyond the old value is clean already: only the digits either value covers are cleared.
    zero_digits(g->digits, std::max(used(g), static_cast<int32_t>(words)));
    const auto* src = static_cast<const uint8_t*>(source);
    const int32_t n = static_cast<int32_t>(bytes);
    // Whole digits four octets at a time, then the octets of the top digit one by one.
    const int32_t whole = n / 4;
    for (int32_t w = 0; w < whole; ++w)
        g->digits[w] = reverse ? LoadBigEndian32(src + n - 4 * w - 4) : LoadLittleEndian32(src + 4 * w);
    for (int32_t k = 4 * whole; k < n; ++k) {
        const uint8_t b = reverse ? src[n - 1 - k] : src[k];
        g->digits[k >> 2] |= static_cast<uint32_t>(b) << (8 * (k & 3));
    }
    // A zero length gives sign 0. justg then drops zero top digits, such as those from leading
    // zero bytes.
    g->sign = static_cast<int32_t>(length > 0 ? words : -words);
    justg(g);
}

void gtopb(GiantInt g, void* destination, int32_t count, bool reverse) {
    auto* dst = static_cast<uint8_t*>(destination);
    for (int32_t k = 0; k < count; ++k) {
        // Positions beyond the record read as the zeros of an endless clean tail.
        const uint8_t b = k < MaxBytes ? area_byte(g, k) : 0;
        // With reverse set, the most significant byte is written first.
        dst[reverse ? count - 1 - k : k] = b;
    }
}

// ---- Predicates and measures --------------------------------------------------------------------

bool iszero(GiantInt g) {
    // Trims zero top digits before testing, so an unnormalized zero still counts as zero.
    return top_length(g->digits, used(g)) == 0;
}

bool isone(GiantInt g) {
    // In normal form, sign 1 means exactly one positive digit.
    return g->sign == 1 && g->digits[0] == 1;
}

bool isodd(GiantInt g) {
    return g->sign != 0 && (g->digits[0] & 1) != 0;
}

int32_t signg(GiantInt g) {
    if (iszero(g)) return 0;
    return g->sign < 0 ? -1 : 1;
}

int32_t bytelen(GiantInt g) {
    // Starts from whole digits, then drops zero bytes at the top; 0x0100 gives 2.
    int32_t count = 4 * used(g);
    while (count > 0 && area_byte(g, count - 1) == 0) --count;
    return count;
}

int32_t bitlen(GiantInt g) {
    if (iszero(g)) return 0;
    const int32_t l = used(g);
    // For two digits with a top digit of 5, this gives 32 + 3 = 35.
    return 32 * (l - 1) + std::bit_width(g->digits[l - 1]);
}

uint32_t bitval(GiantInt g, int32_t i) {
    if (i < 0 || i >= MaxBits) return 0;
    // Returns the masked bit rather than 0 or 1: for i = 33 with that bit set, the result is 2.
    return g->digits[i >> 5] & (1u << (i & 31));
}

int32_t numtrailzeros(GiantInt g) {
    const int32_t l = used(g);
    for (int32_t j = 0; j < l; ++j) {
        if (g->digits[j] != 0) return 32 * j + std::countr_zero(g->digits[j]);
    }
    return 0;
}

int32_t compg(GiantInt a, GiantInt b) {
    const int32_t la = used(a);
    // Called only for its range check on b's length.
    used(b);
    // Signs carry digit counts, so in normal form unequal signs already order the values: 3 > 2,
    // -3 < -2, and zero sits between.
    if (a->sign != b->sign) return a->sign > b->sign ? 1 : -1;
    const int32_t s = a->sign < 0 ? -1 : 1;
    // Equal signs imply equal lengths, so la digits suffice. A negative sign reverses the digit
    // order's verdict.
    for (int32_t i = la - 1; i >= 0; --i) {
        if (a->digits[i] != b->digits[i]) return a->digits[i] > b->digits[i] ? s : -s;
    }
    return 0;
}

// ---- Sign and normal form -----------------------------------------------------------------------

void absg(GiantInt g) {
    g->sign = used(g);
}

void negg(GiantInt g) {
    used(g);
    // Zero keeps sign 0.
    g->sign = -g->sign;
}

void justg(GiantInt g) {
    const int32_t len = top_length(g->digits, used(g));
    g->sign = g->sign < 0 ? -len : len;
}

// ---- Shifts -------------------------------------------------------------------------------------

void shlg(int32_t n, GiantInt g) {
    shift_left(n, g);
}

void shrg(int32_t n, GiantInt g) {
    shift_right(n, g);
}

}  // namespace kx
