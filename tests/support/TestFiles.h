// Scratch files for tests. CTest runs test cases in parallel processes, so every name carries the
// process id: two cases never share a file.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kxtest {

inline std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("kx_" + std::to_string(::getpid()) + "_" + name)).string();
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
}

// Temporary files of the atomic output left in the folder of Target, which must be none after any
// operation.
inline size_t LeftoverTemps(const std::string& target) {
    const std::filesystem::path p(target);
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path()))
        if (e.path().filename().string().rfind(p.filename().string() + ".kxtmp", 0) == 0) ++n;
    return n;
}

// The permission bits of a file; 0 when it cannot be examined.
inline mode_t FileRights(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the process's umask for the scope and puts the previous one back.
class TUmask {
public:
    explicit TUmask(mode_t Mask) : FPrevious(::umask(Mask)) {}
    ~TUmask() { ::umask(FPrevious); }
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;

private:
    mode_t FPrevious;
};

}  // namespace kxtest
