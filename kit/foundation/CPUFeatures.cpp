// The one CPUID probe of the kit.
#include "CPUFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kx {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// The 256-bit registers are usable only where the system saves them on a switch of task.
bool SystemSavesVectorRegisters(unsigned cpuid1ecx) {
    if (!(cpuid1ecx & bit_OSXSAVE)) return false;
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & 6) == 6;  // the SSE and AVX states
}
#endif

TCPUFeatures Probe() {
    TCPUFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
    features.ssse3 = ecx & bit_SSSE3;
    features.sse41 = ecx & bit_SSE4_1;
    features.aes = ecx & bit_AES;
    const bool vectorState = SystemSavesVectorRegisters(ecx);
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
    features.sha = ebx & bit_SHA;
    features.avx2 = vectorState && (ebx & bit_AVX2);
    features.bmi2 = ebx & bit_BMI2;
#endif
    return features;
}

}  // namespace

const TCPUFeatures& CPUFeatures() {
    static const TCPUFeatures features = Probe();
    return features;
}

}  // namespace kx
