// The one CPUID probe of the kit, and its override.
#include "CPUFeatures.h"

#include <cstdlib>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kx {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// The register states that the system saves on a switch of task: the wider vector registers are
// usable only where it saves them.
unsigned SavedRegisterStates(unsigned cpuid1ecx) {
    // Without OSXSAVE, xgetbv cannot be used; returning 0 makes every state check below fail, so
    // avx2 and the AVX-512 flags stay off.
    if (!(cpuid1ecx & bit_OSXSAVE)) return 0;
    unsigned low, high;
    // xgetbv with ecx 0 reads XCR0; only its low half carries the state bits tested below.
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
    // If leaf 1 is missing, every flag stays false.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
    features.ssse3 = ecx & bit_SSSE3;
    features.sse41 = ecx & bit_SSE4_1;
    features.aes = ecx & bit_AES;
    // Called before the leaf 7 query overwrites ecx, since both queries share the same variables.
    const unsigned saved = SavedRegisterStates(ecx);
    // Without leaf 7, only ssse3, sse41 and aes can be on.
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return features;
    features.sha = ebx & bit_SHA;
    // A wide flag needs every bit of its mask saved: with saved = 0x06, avx2 may be on, but 0x06 &
    // 0xE6 is not 0xE6, so no AVX-512 flag is.
    features.avx2 = (saved & kAVXStates) == kAVXStates && (ebx & bit_AVX2);
    features.avx512bw = (saved & kAVX512States) == kAVX512States && (ebx & bit_AVX512F) && (ebx & bit_AVX512BW);
    features.avx512vbmi = features.avx512bw && (ecx & bit_AVX512VBMI);
    features.vaes = features.aes && (saved & kAVX512States) == kAVX512States && (ebx & bit_AVX512F) && (ecx & bit_VAES);
    features.avx512ifma = (saved & kAVX512States) == kAVX512States && (ebx & bit_AVX512F) && (ebx & bit_AVX512IFMA);
    features.bmi1 = ebx & bit_BMI;
    features.bmi2 = ebx & bit_BMI2;
    features.adx = ebx & bit_ADX;
#endif
    return features;
}

// Each feature's name and field, in the order of the fields.
struct TFeatureName {
    const char* name;
    bool TCPUFeatures::*flag;
};
// FeatureNames lists names in this order, and TakeAway matches exact names here, so an unknown
// name changes nothing.
constexpr TFeatureName FeatureTable[] = {
    {"ssse3", &TCPUFeatures::ssse3},           {"sse41", &TCPUFeatures::sse41},
    {"aes", &TCPUFeatures::aes},               {"sha", &TCPUFeatures::sha},
    {"avx2", &TCPUFeatures::avx2},             {"vaes", &TCPUFeatures::vaes},
    {"bmi1", &TCPUFeatures::bmi1},             {"bmi2", &TCPUFeatures::bmi2},
    {"adx", &TCPUFeatures::adx},
    {"avx512bw", &TCPUFeatures::avx512bw},     {"avx512vbmi", &TCPUFeatures::avx512vbmi},
    {"avx512ifma", &TCPUFeatures::avx512ifma},
};

void TakeAway(TCPUFeatures& features, const std::string& name) {
    for (const TFeatureName& f : FeatureTable)
        if (name == f.name) features.*f.flag = false;
}

}  // namespace

TCPUFeatures WithOverride(TCPUFeatures features, const std::string& override) {
    std::istringstream items(override);
    std::string item;
    // Items are taken left to right, so "-sha,portable" ends with everything off; empty items
    // match no branch.
    while (std::getline(items, item, ',')) {
        if (item == "portable") {
            features = TCPUFeatures();
        } else if (item == "avx2") {
            // avx2 itself stays on.
            for (const char* wide : {"avx512bw", "avx512vbmi", "avx512ifma", "vaes"}) TakeAway(features, wide);
        } else if (!item.empty() && item[0] == '-') {
            // A lone "-" gives an empty name, which matches no entry.
            TakeAway(features, item.substr(1));
        }
    }
    return features;
}

std::string FeatureNames(const TCPUFeatures& features) {
    std::string names;
    // With only sse41 and bmi2 on, the result is "sse41 bmi2".
    for (const TFeatureName& f : FeatureTable) {
        if (!(features.*f.flag)) continue;
        if (!names.empty()) names += ' ';
        names += f.name;
    }
    return names;
}

const TCPUFeatures& CPUFeatures() {
    // A static local, so the probe and the read of KX_CPU happen once; later changes to the
    // variable are not seen.
    static const TCPUFeatures features = [] {
        const char* override = std::getenv("KX_CPU");
        // An unset variable counts as empty text, which leaves the probe's result unchanged.
        return WithOverride(Probe(), override != nullptr ? override : "");
    }();
    return features;
}

}  // namespace kx
