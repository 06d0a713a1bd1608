/*
 * Gives the commands real file paths for "-" and for outputs that must appear whole: InputFile
 * copies standard input into a private temporary file (in TMPDIR, or /tmp when it is unset or
 * empty) and removes it when destroyed. OutputFile picks Path() in one of three ways: a temporary
 * spool for "-", copied to standard output by Commit(); the temporary name of a
 * vcl::TAtomicFileStream for an ordinary named target, renamed by Commit(); or the target itself
 * for TOutputKind::KitWhole. Every failure becomes a CliError naming the file, with the system's
 * text for errno.
 */
#include "FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CliError.h"

namespace kxcli {

namespace {

std::string SystemMessage() { return std::strerror(errno); }

// Creates an empty private file from a mkstemp template; returns its path.
std::string MakeTemp(std::string Template, const std::string& Name) {
    // mkstemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated
    // buffer.
    std::vector<char> path(Template.begin(), Template.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0) throw CliError(Name, "cannot create a temporary file: " + SystemMessage());
    // Only the name is kept; callers reopen the file by path, and it stays on disk until someone
    // unlinks it.
    close(fd);
    return path.data();
}

std::string TempDir() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// Writes all Size bytes, across short writes and interruptions; false on a write error.
bool WriteAll(int To, const char* Data, size_t Size) {
    for (size_t done = 0; done < Size;) {
        ssize_t put = write(To, Data + done, Size - done);
        // An interrupted write is retried with the same remainder.
        if (put < 0 && errno != EINTR) return false;
        if (put > 0) done += static_cast<size_t>(put);
    }
    return true;
}

// Moves everything from one descriptor to another; false on a read or write error.
bool CopyDescriptor(int From, int To) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(From, buffer, sizeof buffer);
        // A read of 0 bytes is end of file, the one way the copy succeeds.
        if (got == 0) return true;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || !WriteAll(To, buffer, static_cast<size_t>(got))) return false;
    }
}

}  // namespace

std::string InputName(const std::string& Arg) { return Arg == "-" ? "(stdin)" : Arg; }

InputFile::InputFile(const std::string& Arg) : FPath(Arg), FName(InputName(Arg)) {
    if (Arg != "-") return;
    FSpool = MakeTemp(TempDir() + "/kx-stdin-XXXXXX", FName);
    FPath = FSpool;
    // mkstemp has already created the file, so no O_CREAT is needed here.
    int fd = open(FSpool.c_str(), O_WRONLY | O_TRUNC);
    bool copied = fd >= 0 && CopyDescriptor(STDIN_FILENO, fd);
    if (fd >= 0) close(fd);
    if (!copied) throw CliError(FName, "cannot read: " + SystemMessage());
}

InputFile::~InputFile() {
    // Only standard input sets FSpool, so a named input file is never removed.
    if (!FSpool.empty()) unlink(FSpool.c_str());
}

long long InputFile::Size() const {
    struct stat st {};
    // For "-" this is the size of the spool, that is, the number of bytes read from standard
    // input.
    if (stat(FPath.c_str(), &st) != 0) throw CliError(FName, "cannot read: " + SystemMessage());
    return st.st_size;
}

OutputFile::OutputFile(const std::string& Arg, TOutputKind Kind)
    : FName(Arg == "-" ? "(stdout)" : Arg), FPath(Arg), FSpooled(Arg == "-") {
    if (FSpooled) {
        FPath = MakeTemp(TempDir() + "/kx-stdout-XXXXXX", FName);
    } else if (Kind != TOutputKind::KitWhole) {
        FFile = OnFile(FName, [&] { return std::make_unique<vcl::TAtomicFileStream>(Arg); });
        // Writers of Path() thus write the temporary file beside the target, not the target.
        FPath = FFile->GetTempName();
    }
}

OutputFile::~OutputFile() {
    // Only the standard-output spool is removed here, whether or not Commit() copied it out.
    if (FSpooled) unlink(FPath.c_str());
}

void OutputFile::Write(const std::string& Bytes) const {
    // There is no O_CREAT, so Path() must already exist; O_TRUNC drops any earlier content.
    int fd = open(FPath.c_str(), O_WRONLY | O_TRUNC);
    bool written = fd >= 0 && WriteAll(fd, Bytes.data(), Bytes.size());
    // A failing close counts as a failed write, since errors from delayed writes can appear there.
    if (fd >= 0 && close(fd) != 0) written = false;
    if (!written) throw CliError(FName, "cannot write: " + SystemMessage());
}

void OutputFile::Commit() {
    // FFile and FSpooled never hold together, so at most one of the two steps acts.
    if (FFile) OnFile(FName, [&] { FFile->Commit(); });
    if (!FSpooled) return;
    int fd = open(FPath.c_str(), O_RDONLY);
    bool copied = fd >= 0 && CopyDescriptor(fd, STDOUT_FILENO);
    if (fd >= 0) close(fd);
    if (!copied) throw CliError(FName, "cannot write: " + SystemMessage());
}

std::string StreamBytes(vcl::TMemoryStream* Stream) {
    return std::string(reinterpret_cast<const char*>(Stream->GetMemory()), static_cast<size_t>(Stream->GetSize()));
}

std::string ReadFileBytes(const std::string& Path, const std::string& Name) {
    return OnFile(Name, [&] {
        vcl::TMemoryStream data;
        data.LoadFromFile(Path);
        return StreamBytes(&data);
    });
}

}  // namespace kxcli
