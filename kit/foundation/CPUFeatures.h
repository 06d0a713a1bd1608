// The processor's instruction-set extensions that the kit has code paths for, probed once. A
// primitive with such a path asks here and otherwise runs its portable code; nothing else in the kit
// asks the processor.
//
// The environment variable KX_CPU, read once by the probe, can take features away (never add one the
// processor lacks), so that tests and benchmarks reach the lesser paths on any machine:
//   KX_CPU=portable            every feature off: the portable C++ code everywhere
//   KX_CPU=avx2                the AVX-512 family off (avx512bw, avx512vbmi, avx512ifma, vaes)
//   KX_CPU=-vaes,-avx512ifma   the features named, each after a minus, off
// Names are the fields' names below; a name the kit does not know is ignored.
#pragma once

#include <string>

namespace kx {

// Every flag is false where the probe does not apply (processors other than x86).
struct TCPUFeatures {
    bool ssse3 = false;
    bool sse41 = false;
    bool aes = false;  // the AES round instructions
    bool sha = false;  // the SHA-1 and SHA-256 instructions
    bool avx2 = false;  // and the system saves the 256-bit registers
    bool vaes = false;  // the AES round instructions on 512-bit registers: VAES, AVX-512 F and AES, saved
    bool bmi1 = false;
    bool bmi2 = false;
    bool adx = false;  // the additions on the carry and on the overflow flag (adcx, adox)
    bool avx512bw = false;    // with AVX-512 F, and the system saves the 512-bit registers
    bool avx512vbmi = false;  // with AVX-512 F and BW, and the system saves the 512-bit registers
    bool avx512ifma = false;  // the 52-bit multiply-add, with AVX-512 F, and the 512-bit registers saved
};

// The features of the processor this runs on, probed on the first call, less those KX_CPU takes away.
const TCPUFeatures& CPUFeatures();

// features less those the override text takes away (the syntax of KX_CPU above).
TCPUFeatures WithOverride(TCPUFeatures features, const std::string& override);

// The names of the features that are on, separated by spaces, in the order of the fields.
std::string FeatureNames(const TCPUFeatures& features);

}  // namespace kx
