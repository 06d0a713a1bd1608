// The CPUID probe against the flags the operating system reports for the same processor, and the
// override that takes features away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "CPUFeatures.h"

namespace {

std::string Override() {
    const char* text = std::getenv("KX_CPU");
    return text != nullptr ? text : "";
}

kx::TCPUFeatures AllOn() {
    kx::TCPUFeatures all;
    all.ssse3 = all.sse41 = all.aes = all.sha = all.avx2 = all.vaes = true;
    all.bmi1 = all.bmi2 = all.adx = all.avx512bw = all.avx512vbmi = all.avx512ifma = true;
    return all;
}

}  // namespace

// Less whatever KX_CPU takes away in this run.
TEST(CPUFeatures, AgreesWithTheKernelsFlags) {
#if !defined(__x86_64__) && !defined(__i386__)
    EXPECT_EQ(kx::FeatureNames(kx::CPUFeatures()), "");
#else
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string flags;
    for (std::string line; flags.empty() && std::getline(cpuinfo, line);)
        if (line.rfind("flags", 0) == 0) flags = line.substr(line.find(':') + 1);
    if (flags.empty()) GTEST_SKIP() << "no processor flags in /proc/cpuinfo";
    std::istringstream words(flags);
    kx::TCPUFeatures kernel;
    for (std::string flag; words >> flag;) {
        kernel.ssse3 |= flag == "ssse3";
        kernel.sse41 |= flag == "sse4_1";
        kernel.sha |= flag == "sha_ni";
        kernel.adx |= flag == "adx";
        kernel.avx512ifma |= flag == "avx512ifma";
    }
    const kx::TCPUFeatures expected = kx::WithOverride(kernel, Override());
    const kx::TCPUFeatures& features = kx::CPUFeatures();
    EXPECT_EQ(features.ssse3, expected.ssse3);
    EXPECT_EQ(features.sse41, expected.sse41);
    EXPECT_EQ(features.sha, expected.sha);
    EXPECT_EQ(features.adx, expected.adx);
    EXPECT_EQ(features.avx512ifma, expected.avx512ifma);
    EXPECT_EQ(&kx::CPUFeatures(), &features);  // probed once
#endif
}

// The probe in effect has nothing the override of this run takes away (KX_CPU=portable: nothing at all).
TEST(CPUFeatures, TheEnvironmentsOverrideIsInEffect) {
    const std::string allowed = kx::FeatureNames(kx::WithOverride(AllOn(), Override()));
    std::istringstream names(kx::FeatureNames(kx::CPUFeatures()));
    for (std::string name; names >> name;)
        EXPECT_NE((" " + allowed + " ").find(" " + name + " "), std::string::npos) << name << " with KX_CPU=" << Override();
}

TEST(CPUFeatures, AnOverrideOnlyTakesAway) {
    const struct {
        const char* text;
        const char* fromAll;  // what is left of every feature
    } cases[] = {
        {"", "ssse3 sse41 aes sha avx2 vaes bmi1 bmi2 adx avx512bw avx512vbmi avx512ifma"},
        {"portable", ""},
        {"avx2", "ssse3 sse41 aes sha avx2 bmi1 bmi2 adx"},
        {"-vaes,-avx512ifma", "ssse3 sse41 aes sha avx2 bmi1 bmi2 adx avx512bw avx512vbmi"},
        {"-sha,avx2", "ssse3 sse41 aes avx2 bmi1 bmi2 adx"},
        {"+avx2,unknown,-unknown,-", "ssse3 sse41 aes sha avx2 vaes bmi1 bmi2 adx avx512bw avx512vbmi avx512ifma"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kx::FeatureNames(kx::WithOverride(AllOn(), c.text)), c.fromAll) << c.text;
        // From a processor with nothing, no text gives anything.
        EXPECT_EQ(kx::FeatureNames(kx::WithOverride(kx::TCPUFeatures(), c.text)), "") << c.text;
    }
}
