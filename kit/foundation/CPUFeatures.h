// The processor's instruction-set extensions that the kit has code paths for, probed once. A
// primitive with such a path asks here and otherwise runs its portable code.
#pragma once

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
    bool avx512bw = false;    // with AVX-512 F, and the system saves the 512-bit registers
    bool avx512vbmi = false;  // with AVX-512 F and BW, and the system saves the 512-bit registers
};

// The features of the processor this runs on, probed on the first call.
const TCPUFeatures& CPUFeatures();

}  // namespace kx
