// The benchmark program: registers every comparison, then runs what the command line selects.
#include <cryptopp/cpu.h>

#include "BenchSupport.h"
#include "CPUFeatures.h"

namespace {

// Crypto++ has no switch of its own: its probe's flags are cleared of whatever the kit runs without
// (KX_CPU), before any of its code picks a path, so that at a lesser level all three peers hold to
// it. SSE2 stays, as on every x86-64 processor.
void HoldCryptoppToTheKitsLevel() {
#if defined(__x86_64__)
    CryptoPP::DetectX86Features();
    const kx::TCPUFeatures& kit = kx::CPUFeatures();
    CryptoPP::g_hasSSSE3 = CryptoPP::g_hasSSSE3 && kit.ssse3;
    CryptoPP::g_hasSSE41 = CryptoPP::g_hasSSE41 && kit.sse41;
    CryptoPP::g_hasSSE42 = CryptoPP::g_hasSSE42 && kit.sse41;
    CryptoPP::g_hasAESNI = CryptoPP::g_hasAESNI && kit.aes;
    CryptoPP::g_hasCLMUL = CryptoPP::g_hasCLMUL && kit.aes;
    CryptoPP::g_hasSHA = CryptoPP::g_hasSHA && kit.sha;
    CryptoPP::g_hasAVX = CryptoPP::g_hasAVX && kit.avx2;
    CryptoPP::g_hasAVX2 = CryptoPP::g_hasAVX2 && kit.avx2;
    CryptoPP::g_hasADX = CryptoPP::g_hasADX && kit.adx;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    HoldCryptoppToTheKitsLevel();
    RegisterCipherBenchmarks();
    RegisterDigestBenchmarks();
    RegisterFileBenchmarks();
    RegisterGiantBenchmarks();
    RegisterRSABenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
