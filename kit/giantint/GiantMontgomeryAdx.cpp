// The rows behind the ADX Montgomery products. A row adds a limb b times a[0..L) into r[0..L):
// mulx forms each product without touching the flags, adcx adds its low half to r's limb on the
// carry flag and adox the previous product's high half on the overflow flag, so a limb product
// costs four instructions and the two chains never wait on each other. Rows have their length
// fixed when compiling (the assembler repeats the step), so nothing but products runs inside one.
#include "GiantMontgomeryAdx.h"

#ifdef KX_MONTGOMERY_ADX
#include <algorithm>
#include <utility>

#include "CPUFeatures.h"

namespace kx::giant {

namespace {

using u128 = unsigned __int128;

// One limb product at byte offset kx_row_at: r[j] += low(a[j] * b) + the high half held in Previous,
// the high half of this product left in Next.
#define KX_ROW_STEP(Previous, Next)                   \
    "mulx kx_row_at(%[a]), %%rax, " Next "\n\t"      \
    "adcx kx_row_at(%[r]), %%rax\n\t"                \
    "adox " Previous ", %%rax\n\t"                   \
    "movq %%rax, kx_row_at(%[r])\n\t"                \
    ".set kx_row_at, kx_row_at + 8\n\t"

// r[0..L) += a[0..L) * b + carry; returns the limb carried out, which cannot overflow: the sum is
// below 2^(64(L+1)). The high halves alternate between carry's register and r9.
template <int32_t L>
inline uint64_t add_row(uint64_t* r, const uint64_t* a, uint64_t b, uint64_t carry) {
    static_assert(L > 0);
    asm volatile(
        "xorl %%eax, %%eax\n\t"  // clears both carry flags
        ".set kx_row_at, 0\n\t"
        ".rept %c[pairs]\n\t"
        KX_ROW_STEP("%[carry]", "%%r9")
        KX_ROW_STEP("%%r9", "%[carry]")
        ".endr\n\t"
        ".if %c[odd]\n\t"
        KX_ROW_STEP("%[carry]", "%%r9")
        "movq %%r9, %[carry]\n\t"
        ".endif\n\t"
        "movl $0, %%eax\n\t"  // a zero that keeps the flags
        "adcx %%rax, %[carry]\n\t"
        "adox %%rax, %[carry]\n\t"
        : [carry] "+&r"(carry)
        : [r] "r"(r), [a] "r"(a), "d"(b), [pairs] "n"(L / 2), [odd] "n"(L % 2)
        : "rax", "r9", "cc", "memory");
    return carry;
}

#undef KX_ROW_STEP

// t[0..2M) holds a product below N * R, N of M limbs. Divides it by R modulo N: each row adds the
// multiple of N that clears the lowest limb still in use, and the carry out of a row goes into the
// limb above it together with the carry left by the row before. r := t[M..2M); returns the limb
// above it.
template <int32_t M>
uint64_t reduce_rows(uint64_t* t, const uint64_t* n, uint64_t inverse, uint64_t* r) {
    uint64_t carry = 0;
    for (int32_t i = 0; i < M; ++i) {
        const uint64_t out = add_row<M>(t + i, n, t[i] * inverse, 0);
        const u128 s = static_cast<u128>(t[i + M]) + out + carry;
        t[i + M] = static_cast<uint64_t>(s);
        carry = static_cast<uint64_t>(s >> 64);
    }
    std::copy(t + M, t + 2 * M, r);
    return carry;
}

// t[2i+1 .. i+M] := the cross products a[i] * a[j], j > i, row by row, each row one limb shorter.
template <int32_t M, int32_t... I>
inline void cross_rows(uint64_t* t, const uint64_t* a, std::integer_sequence<int32_t, I...>) {
    ((t[I + M] = add_row<M - 1 - I>(t + 2 * I + 1, a + I + 1, a[I], 0)), ...);
}

}  // namespace

bool montgomery_adx_available() {
    const TCPUFeatures& features = CPUFeatures();
    return features.bmi2 && features.adx;
}

template <int32_t Limbs>
uint64_t montgomery_multiply_adx(const uint64_t* a, const uint64_t* b, const uint64_t* n, uint64_t inverse,
                                 uint64_t* r) {
    uint64_t t[2 * Limbs] = {};
    for (int32_t i = 0; i < Limbs; ++i) t[i + Limbs] = add_row<Limbs>(t + i, a, b[i], 0);
    return reduce_rows<Limbs>(t, n, inverse, r);
}

template <int32_t Limbs>
uint64_t montgomery_square_adx(const uint64_t* a, const uint64_t* n, uint64_t inverse, uint64_t* r) {
    uint64_t t[2 * Limbs] = {};
    cross_rows<Limbs>(t, a, std::make_integer_sequence<int32_t, Limbs - 1>{});
    // a^2 = 2 * cross products + the squares a[i]^2 on the diagonal: double two limbs at a time,
    // shifting in the top bit of the pair below, and add the square.
    uint64_t shifted = 0;
    uint64_t carry = 0;
    for (int32_t i = 0; i < Limbs; ++i) {
        const u128 square = static_cast<u128>(a[i]) * a[i];
        const uint64_t low = (t[2 * i] << 1) | shifted;
        const uint64_t high = (t[2 * i + 1] << 1) | (t[2 * i] >> 63);
        shifted = t[2 * i + 1] >> 63;
        const u128 sumLow = static_cast<u128>(low) + static_cast<uint64_t>(square) + carry;
        const u128 sumHigh = static_cast<u128>(high) + static_cast<uint64_t>(square >> 64) + (sumLow >> 64);
        t[2 * i] = static_cast<uint64_t>(sumLow);
        t[2 * i + 1] = static_cast<uint64_t>(sumHigh);
        carry = static_cast<uint64_t>(sumHigh >> 64);
    }
    return reduce_rows<Limbs>(t, n, inverse, r);
}

template uint64_t montgomery_multiply_adx<16>(const uint64_t*, const uint64_t*, const uint64_t*, uint64_t, uint64_t*);
template uint64_t montgomery_multiply_adx<32>(const uint64_t*, const uint64_t*, const uint64_t*, uint64_t, uint64_t*);
template uint64_t montgomery_square_adx<16>(const uint64_t*, const uint64_t*, uint64_t, uint64_t*);
template uint64_t montgomery_square_adx<32>(const uint64_t*, const uint64_t*, uint64_t, uint64_t*);

}  // namespace kx::giant
#endif
