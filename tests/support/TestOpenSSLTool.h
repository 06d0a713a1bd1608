// The openssl program as a maker of test files: certificates and keys are made at test time in a
// scratch folder of their own, never kept in the project.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestFiles.h"

namespace kxtest {

// A fresh folder for one test program's files, removed with them when the object goes.
class TScratchFolder {
public:
    explicit TScratchFolder(const std::string& name) : FPath(TempPath(name)) {
        std::filesystem::remove_all(FPath);
        std::filesystem::create_directories(FPath);
    }
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (std::filesystem::path(FPath) / name).string(); }
    // Runs "openssl Arguments" inside the folder, its output discarded; true when it succeeds.
    bool OpenSSL(const std::string& Arguments) const {
        const std::string command = "cd '" + FPath + "' && openssl " + Arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

private:
    std::string FPath;
};

}  // namespace kxtest
