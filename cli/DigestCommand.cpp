// kx dgst: digests of files in the line format of md5sum, sha1sum and sha256sum, and the check of such lists.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <sstream>

#include "CliError.h"
#include "Commands.h"
#include "Digests.h"
#include "FileIO.h"
#include "Progress.h"

namespace kxcli {

namespace {

struct TDigestOptions {
    std::string Algorithm = "md5";
    bool Check = false;
    std::vector<std::string> Files{"-"};
};

// Lower-case hex, as the checksum tools print it.
std::string FileDigest(kx::TKX_Digest& Digest, const std::string& Arg) {
    InputFile input(Arg);
    ProgressBar bar(Digest, input.Name());
    OnFile(input.Name(), [&] { Digest.CalcDigestOfFile(input.Path()); });
    std::string hex = Digest.GetDigestHex();
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
    return hex;
}

// One line of a checksum list: the hex digest, two blanks (or a blank and "*" for binary mode), the
// file name. False for anything else.
bool ParseListLine(const std::string& Line, size_t HexLength, std::string& Hex, std::string& File) {
    if (Line.size() < HexLength + 3 || Line[HexLength] != ' ') return false;
    if (Line[HexLength + 1] != ' ' && Line[HexLength + 1] != '*') return false;
    Hex = Line.substr(0, HexLength);
    File = Line.substr(HexLength + 2);
    if (!File.empty() && File.back() == '\r') File.pop_back();
    return std::all_of(Hex.begin(), Hex.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Checks every line of one list; returns how many files did not match.
int CheckList(kx::TKX_Digest& Digest, const std::string& ListArg) {
    InputFile list(ListArg);
    std::istringstream lines(ReadFileBytes(list.Path(), list.Name()));
    const size_t hexLength = 2 * static_cast<size_t>(Digest.GetDigestByteLen());
    int failed = 0, number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::string hex, file;
        if (!ParseListLine(line, hexLength, hex, file))
            throw CliError(list.Name(), "line " + std::to_string(number) + " is not a checksum line");
        std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
        bool ok = FileDigest(Digest, file) == hex;
        std::cout << file << (ok ? ": OK\n" : ": FAILED\n");
        failed += ok ? 0 : 1;
    }
    return failed;
}

int RunDigest(const TDigestOptions& Options) {
    std::unique_ptr<kx::TKX_Digest> digest = MakeDigest(Options.Algorithm);
    if (!Options.Check) {
        for (const std::string& file : Options.Files) std::cout << FileDigest(*digest, file) << "  " << file << '\n';
        return 0;
    }
    int failed = 0;
    for (const std::string& list : Options.Files) failed += CheckList(*digest, list);
    if (failed == 0) return 0;
    std::cout.flush();
    std::cerr << "kx: " << failed << " computed checksum" << (failed == 1 ? " does" : "s do") << " not match\n";
    return ExitMismatch;
}

}  // namespace

void AddDigestCommand(CLI::App& App, int& Status) {
    auto options = std::make_shared<TDigestOptions>();
    CLI::App* sub = App.add_subcommand("dgst", "Digest files, or check a list of digests (md5sum, sha256sum format)");
    sub->add_option("-a,--algorithm", options->Algorithm, "Digest algorithm")
        ->check(CLI::IsMember(DigestNames()))
        ->capture_default_str();
    sub->add_flag("-c,--check", options->Check, "Read digest lists from the files and check them");
    sub->add_option("files", options->Files, "Files to digest, or lists to check; - is standard input")
        ->capture_default_str();
    sub->callback([options, &Status] { Status = RunDigest(*options); });
}

}  // namespace kxcli
