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

// One limb of a row: low half plus t's limb on CF, plus the high half before on OF; hi receives
// this product's high half. The offset is in bytes.
#define KX_ROW_STEP(offset, before, hi)                    \
    "mulxq " #offset "(%[v]), %[low], %[" #hi "]\n\t"   \
    "adcxq " #offset "(%[t]), %[low]\n\t"               \
    "adoxq %[" #before "], %[low]\n\t"                  \
    "movq %[low], " #offset "(%[t])\n\t"
#define KX_ROW_EIGHT(o0, o1, o2, o3, o4, o5, o6, o7)                                              \
    KX_ROW_STEP(o0, carry, high) KX_ROW_STEP(o1, high, carry) KX_ROW_STEP(o2, carry, high)         \
    KX_ROW_STEP(o3, high, carry) KX_ROW_STEP(o4, carry, high) KX_ROW_STEP(o5, high, carry)         \
    KX_ROW_STEP(o6, carry, high) KX_ROW_STEP(o7, high, carry)

struct TCarryPairRows {
    // The same for a length known when compiling, 8, 16 or 32: no loop, no step of its own.
    template <int32_t N>
    static uint64_t add_multiple(uint64_t* t, const uint64_t* v, uint64_t x) {
        static_assert(N == 8 || N == 16 || N == 32);
        uint64_t low, high, carry;
        __asm__ volatile(
            "xorl %k[carry], %k[carry]\n\t"  // carry := 0, CF := OF := 0
            KX_ROW_EIGHT(0, 8, 16, 24, 32, 40, 48, 56)
            ".if %c[n] > 8\n\t"
            KX_ROW_EIGHT(64, 72, 80, 88, 96, 104, 112, 120)
            ".endif\n\t"
            ".if %c[n] > 16\n\t"
            KX_ROW_EIGHT(128, 136, 144, 152, 160, 168, 176, 184)
            KX_ROW_EIGHT(192, 200, 208, 216, 224, 232, 240, 248)
            ".endif\n\t"
            "movl $0, %k[low]\n\t"
            "adcxq %[low], %[carry]\n\t"
            "adoxq %[low], %[carry]\n\t"
            : [low] "=&r"(low), [high] "=&r"(high), [carry] "=&r"(carry)
            : [t] "r"(t), [v] "r"(v), "d"(x), [n] "i"(N)
            : "cc", "memory");
        return carry;
    }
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
