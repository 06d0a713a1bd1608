// The benchmark program: registers every comparison, then runs what the command line selects.
#include "BenchSupport.h"

int main(int argc, char** argv) {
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
