// Random test data from a seeded generator, so a failing case repeats.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace kxtest {

// N bytes drawn from Rng.
inline std::string Bytes(std::mt19937& Rng, size_t N) {
    std::string s(N, '\0');
    for (char& c : s) c = static_cast<char>(Rng());
    return s;
}

}  // namespace kxtest
