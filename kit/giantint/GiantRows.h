// Rows of limb products on x86-64 processors with BMI2 and ADX, the step of which their Montgomery
// products are made: a row adds x times a run of n limbs into another run and hands back the limb
// that carries out of it, by mulx, with the additions of the low and of the high halves on two
// chains of carries in flight at once (adcx on the carry flag, adox on the overflow flag). A row's
// steps and addresses follow n alone, never the values, so rows serve secret operands.
#pragma once

#include <cstdint>

#include "CPUFeatures.h"

namespace kx::giant {

#if defined(__x86_64__)
#define KX_CARRY_PAIR_ROWS 1

// The processor has mulx, adcx and adox.
inline bool CarryPairRowsAvailable() {
    const TCPUFeatures& features = CPUFeatures();
    return features.bmi2 && features.adx;
}

struct TCarryPairRows {
    // t[0..N) += x * v[0..N); returns the carry out, a full limb. For a length known when compiling:
    // unrolled, no loop, no step of its own. Two limbs a step of .rept: the low half plus t's limb on
    // CF, plus the high half before on OF, the high halves taking turns in two registers.
    template <int32_t N>
    static uint64_t add_multiple(uint64_t* t, const uint64_t* v, uint64_t x) {
        static_assert(N >= 1);
        uint64_t low, high, carry;
        __asm__ volatile(
            "xorl %k[carry], %k[carry]\n\t"  // carry := 0, CF := OF := 0
            ".set kx_at, 0\n\t"
            ".rept %c[pairs]\n\t"
            "mulxq kx_at(%[v]), %[low], %[high]\n\t"
            "adcxq kx_at(%[t]), %[low]\n\t"
            "adoxq %[carry], %[low]\n\t"
            "movq %[low], kx_at(%[t])\n\t"
            "mulxq kx_at+8(%[v]), %[low], %[carry]\n\t"
            "adcxq kx_at+8(%[t]), %[low]\n\t"
            "adoxq %[high], %[low]\n\t"
            "movq %[low], kx_at+8(%[t])\n\t"
            ".set kx_at, kx_at+16\n\t"
            ".endr\n\t"
            ".if %c[odd]\n\t"
            "mulxq kx_at(%[v]), %[low], %[high]\n\t"
            "adcxq kx_at(%[t]), %[low]\n\t"
            "adoxq %[carry], %[low]\n\t"
            "movq %[low], kx_at(%[t])\n\t"
            "movq %[high], %[carry]\n\t"
            ".endif\n\t"
            // The last high half plus both chains' carries: below 2^64, as the high half of a
            // product is at most 2^64 - 2.
            "movl $0, %k[low]\n\t"
            "adcxq %[low], %[carry]\n\t"
            "adoxq %[low], %[carry]\n\t"
            : [low] "=&r"(low), [high] "=&r"(high), [carry] "=&r"(carry)
            : [t] "r"(t), [v] "r"(v), "d"(x), [pairs] "i"(N / 2), [odd] "i"(N % 2)
            : "cc", "memory");
        return carry;
    }
    // t[0..2n) := 2 t + a[i]^2 at limbs 2i and 2i+1 for each i < n, the doubling on CF and the
    // squares on OF; the caller knows the result fits, so that no carry leaves the top.
    static void double_add_squares(uint64_t* t, const uint64_t* a, int32_t n) {
        uint64_t count = static_cast<uint64_t>(n), low, high, x0, x1, square;
        __asm__ volatile(
            "xorl %k[low], %k[low]\n\t"  // CF := OF := 0
            "jrcxz 2f\n"
            "1:\n\t"
            "movq (%[a]), %%rdx\n\t"
            "mulxq %%rdx, %[low], %[high]\n\t"
            "movq (%[t]), %[x0]\n\t"
            "movq 8(%[t]), %[x1]\n\t"
            "adcxq %[x0], %[x0]\n\t"
            "adcxq %[x1], %[x1]\n\t"
            "adoxq %[low], %[x0]\n\t"
            "adoxq %[high], %[x1]\n\t"
            "movq %[x0], (%[t])\n\t"
            "movq %[x1], 8(%[t])\n\t"
            "leaq 8(%[a]), %[a]\n\t"
            "leaq 16(%[t]), %[t]\n\t"
            "leaq -1(%%rcx), %%rcx\n\t"
            "jrcxz 2f\n\t"
            "jmp 1b\n"
            "2:\n\t"
            : [t] "+r"(t), [a] "+r"(a), "+c"(count), [low] "=&r"(low), [high] "=&r"(high), [x0] "=&r"(x0),
              [x1] "=&r"(x1), "=&d"(square)
            :
            : "cc", "memory");
    }
    // t[0..n) += x * v[0..n) for any length n >= 0; returns the carry out.
    static uint64_t add_multiple(uint64_t* t, const uint64_t* v, uint64_t x, int32_t n) {
        // The single limbs first, then runs of four; the loops are closed by jrcxz, which leaves both
        // carry flags alone (dec would overwrite the overflow flag that carries one chain).
        uint64_t single = static_cast<uint64_t>(n & 3), fours = static_cast<uint64_t>(n >> 2);
        uint64_t low, high, carry, zero;
        __asm__ volatile(
            "xorl %k[zero], %k[zero]\n\t"  // zero := 0, CF := OF := 0
            "movq %[zero], %[carry]\n\t"
            "jrcxz 3f\n"
            "1:\n\t"
            "mulxq (%[v]), %[low], %[high]\n\t"
            "adcxq (%[t]), %[low]\n\t"
            "adoxq %[carry], %[low]\n\t"
            "movq %[low], (%[t])\n\t"
            "movq %[high], %[carry]\n\t"
            "leaq 8(%[v]), %[v]\n\t"
            "leaq 8(%[t]), %[t]\n\t"
            "leaq -1(%%rcx), %%rcx\n\t"
            "jrcxz 3f\n\t"
            "jmp 1b\n"
            "3:\n\t"
            "movq %[fours], %%rcx\n\t"
            "jrcxz 4f\n"
            "2:\n\t"
            "mulxq (%[v]), %[low], %[high]\n\t"
            "adcxq (%[t]), %[low]\n\t"
            "adoxq %[carry], %[low]\n\t"
            "movq %[low], (%[t])\n\t"
            "mulxq 8(%[v]), %[low], %[carry]\n\t"
            "adcxq 8(%[t]), %[low]\n\t"
            "adoxq %[high], %[low]\n\t"
            "movq %[low], 8(%[t])\n\t"
            "mulxq 16(%[v]), %[low], %[high]\n\t"
            "adcxq 16(%[t]), %[low]\n\t"
            "adoxq %[carry], %[low]\n\t"
            "movq %[low], 16(%[t])\n\t"
            "mulxq 24(%[v]), %[low], %[carry]\n\t"
            "adcxq 24(%[t]), %[low]\n\t"
            "adoxq %[high], %[low]\n\t"
            "movq %[low], 24(%[t])\n\t"
            "leaq 32(%[v]), %[v]\n\t"
            "leaq 32(%[t]), %[t]\n\t"
            "leaq -1(%%rcx), %%rcx\n\t"
            "jrcxz 4f\n\t"
            "jmp 2b\n"
            "4:\n\t"
            // The last high half plus both chains' carries: below 2^64, as the high half of a
            // product is at most 2^64 - 2.
            "adcxq %[zero], %[carry]\n\t"
            "adoxq %[zero], %[carry]\n\t"
            : [t] "+r"(t), [v] "+r"(v), "+c"(single), [low] "=&r"(low), [high] "=&r"(high), [carry] "=&r"(carry),
              [zero] "=&r"(zero)
            : "d"(x), [fours] "r"(fours)
            : "cc", "memory");
        return carry;
    }
};
#endif

}  // namespace kx::giant
