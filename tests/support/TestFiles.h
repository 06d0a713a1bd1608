// Names of scratch files for tests. CTest runs test cases in parallel processes, so every name
// carries the process id: two cases never share a file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace kxtest {

inline std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("kx_" + std::to_string(::getpid()) + "_" + name)).string();
}

}  // namespace kxtest
