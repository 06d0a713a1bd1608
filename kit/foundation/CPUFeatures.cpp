// The one CPUID probe of the kit.
#include "CPUFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kx {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// The register states that the system saves on a switch of task: the wider vector registers are
// usable only where it saves them.
unsigned SavedRegisterStates(unsigned cpuid1ecx) {
    if (!(cpuid1ecx & bit_OSXSAVE)) return 0;
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}
constexpr unsigned kAVXStates = 0x06;      // SSE and the upper halves of the 256-bit registers
constexpr unsigned kAVX512States = 0xE6;  // and the mask registers, the 512-bit ones and 16 more
#endif

TCPUFeatures Probe() {
    TCPUFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
    features.ssse3 = ecx & bit_SSSE3;
    features.sse41 = ecx & bit_SSE4_1;
    features.aes = ecx & bit_AES;
    const unsigned saved = SavedRegisterStates(ecx);
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
    features.sha = ebx & bit_SHA;
    features.avx2 = (saved & kAVXStates) == kAVXStates && (ebx & bit_AVX2);
    features.avx512bw = (saved & kAVX512States) == kAVX512States && (ebx & bit_AVX512F) && (ebx & bit_AVX512BW);
    features.avx512vbmi = features.avx512bw && (ecx & bit_AVX512VBMI);
    features.vaes = features.aes && (saved & kAVX512States) == kAVX512States && (ebx & bit_AVX512F) && (ecx & bit_VAES);
    features.bmi1 = ebx & bit_BMI;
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
