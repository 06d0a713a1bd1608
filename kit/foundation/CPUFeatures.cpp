// The one CPUID probe of the kit.
#include "CPUFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kx {
namespace {

TCPUFeatures Probe() {
    TCPUFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
    features.ssse3 = ecx & bit_SSSE3;
    features.sse41 = ecx & bit_SSE4_1;
    features.aes = ecx & bit_AES;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
    features.sha = ebx & bit_SHA;
#endif
    return features;
}

}  // namespace

const TCPUFeatures& CPUFeatures() {
    static const TCPUFeatures features = Probe();
    return features;
}

}  // namespace kx
