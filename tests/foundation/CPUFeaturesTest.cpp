// The CPUID probe against the flags the operating system reports for the same processor.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "CPUFeatures.h"

TEST(CPUFeatures, AgreesWithTheKernelsFlags) {
#if !defined(__x86_64__) && !defined(__i386__)
    const kx::TCPUFeatures& features = kx::CPUFeatures();
    EXPECT_FALSE(features.ssse3 || features.sse41 || features.sha);
#else
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string flags;
    for (std::string line; flags.empty() && std::getline(cpuinfo, line);)
        if (line.rfind("flags", 0) == 0) flags = line.substr(line.find(':') + 1);
    if (flags.empty()) GTEST_SKIP() << "no processor flags in /proc/cpuinfo";
    std::istringstream words(flags);
    bool ssse3 = false, sse41 = false, sha = false;
    for (std::string flag; words >> flag;) {
        ssse3 |= flag == "ssse3";
        sse41 |= flag == "sse4_1";
        sha |= flag == "sha_ni";
    }
    const kx::TCPUFeatures& features = kx::CPUFeatures();
    EXPECT_EQ(features.ssse3, ssse3);
    EXPECT_EQ(features.sse41, sse41);
    EXPECT_EQ(features.sha, sha);
    EXPECT_EQ(&kx::CPUFeatures(), &features);  // probed once
#endif
}
