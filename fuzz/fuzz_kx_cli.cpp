// The command line: any words and any input file run through kx's parser and subcommands, which
// either do the work or fail with an exit status of 0, 1 or 2 and leave no temporary file behind.
// An input is the words, one a line, then an empty line, then the bytes of the file "in".
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Run.h"

using kxfuzz::Require;
namespace fs = std::filesystem;

namespace {

// A private folder that every run starts in and leaves empty: the words name files only in it.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("kxfuzz-cli-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// Words that would reach outside the folder (names aside), wait for a terminal, or take seconds (key generation)
// are not tried; nor are digest lists naming files, which could name endless devices.
bool Tried(const std::vector<std::string>& Words, const std::string& Content) {
    for (size_t i = 0; i < Words.size(); ++i) {
        // A certificate name in OpenSSL's one-string form starts with "/" and names no file.
        const std::string previous = i > 0 ? Words[i - 1] : "";
        const bool name = previous == "--subject" || previous == "--subj" || previous == "--issuer";
        if ((!name && Words[i].find('/') != std::string::npos) || Words[i] == "genrsa") return false;
    }
    const bool lists = std::find(Words.begin(), Words.end(), "dgst") != Words.end();
    return !(lists && Content.find('/') != std::string::npos);
}

// Runs kx on the words with its stream output caught; Messages receives what it wrote to std::cerr.
int RunQuietly(std::vector<std::string>& Words, std::string& Messages) {
    std::vector<char*> argv{const_cast<char*>("kx")};
    for (std::string& word : Words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    std::streambuf* cout = std::cout.rdbuf(out.rdbuf());
    std::streambuf* cerr = std::cerr.rdbuf(err.rdbuf());
    const int status = kxcli::Run(static_cast<int>(argv.size() - 1), argv.data());
    std::cout.rdbuf(cout);
    std::cerr.rdbuf(cerr);
    Messages = err.str();
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Standard input is empty and standard output discarded: "-" reads nothing and writes nowhere.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    close(null);
    fs::current_path(Folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string input = kxfuzz::AsString(Data, Size);
    const size_t split = input.find("\n\n");
    if (split == std::string::npos) return 0;
    std::vector<std::string> words;
    std::istringstream lines(input.substr(0, split));
    for (std::string line; std::getline(lines, line);) words.push_back(line);
    const std::string content = input.substr(split + 2);
    if (!Tried(words, content)) return 0;

    std::ofstream(Folder() / "in", std::ios::binary) << content;
    std::string messages;
    const int status = RunQuietly(words, messages);
    Require(status >= 0 && status <= 2, "exit status 0, 1 or 2");
    Require(status == 0 || (std::count(messages.begin(), messages.end(), '\n') == 1 && messages.back() == '\n'),
            "a failure is told in one line");
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder())) {
        Require(entry.path().filename().string().find("kxtmp-") == std::string::npos, "no temporary file left");
        fs::remove_all(entry.path());
    }
    return 0;
}
