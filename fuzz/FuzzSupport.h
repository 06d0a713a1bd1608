// Helpers shared by the fuzz targets: a scratch file for parsers that read files, and the check that
// turns a broken round trip into a crash libFuzzer records.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kxfuzz {

// A file holding the current input, unique to this process so that parallel fuzzers never share one.
class ScratchFile {
public:
    explicit ScratchFile(const char* Stem)
        : FPath((std::filesystem::temp_directory_path() /
                 (std::string("kxfuzz-") + Stem + "-" + std::to_string(getpid())))
                    .string()) {}
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Write(const uint8_t* Data, size_t Size) {
        std::ofstream out(FPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        return FPath;
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// A property the kit promises for every input that it accepts; a breach aborts, so libFuzzer keeps
// the input as a crash.
inline void Require(bool Holds, const char* What) {
    if (Holds) return;
    std::fprintf(stderr, "round-trip check failed: %s\n", What);
    std::abort();
}

inline std::string AsString(const uint8_t* Data, size_t Size) {
    return std::string(reinterpret_cast<const char*>(Data), Size);
}

}  // namespace kxfuzz
