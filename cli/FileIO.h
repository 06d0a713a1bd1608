// Files as the commands see them: "-" stands for standard input or output. Input from standard input
// is first spooled into a private temporary file, so that every command hands the kit's file entry
// points a real file. A named output is whole or absent: it is written under a temporary name beside
// its target (vcl::TAtomicFileStream) and takes the target's name only when the command succeeds.
// Key files are the kit's to write: its savers write them whole and owner-only themselves
// (vcl::WriteSecretFile), so the commands hand them the target.
#pragma once

#include <memory>
#include <string>

#include "AtomicFile.h"
#include "Classes.h"

namespace kxcli {

// The display name of a file argument in messages: "-" reads as "(stdin)" or "(stdout)".
std::string InputName(const std::string& Arg);

// A readable path for a file argument; "-" spools standard input into a temporary file that lives
// as long as this object.
class InputFile {
public:
    explicit InputFile(const std::string& Arg);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Path() const { return FPath; }
    const std::string& Name() const { return FName; }  // for messages
    // The size in bytes; raises CliError naming the file when it cannot be read.
    long long Size() const;

private:
    std::string FPath, FName, FSpool;
};

// Who writes an output whole.
enum class TOutputKind {
    Ordinary,  // this object, with the usual rights of a new file
    KitWhole,  // a kit entry point that itself replaces its target whole (keys, owner-only): it gets the target
};

// An output under construction. Path() is the file to write (the kit's file entry points write it
// whole). Commit() gives it the target's name, or copies it to standard output for "-"; destroyed
// uncommitted, it leaves no file behind and an existing target as it was.
class OutputFile {
public:
    explicit OutputFile(const std::string& Arg, TOutputKind Kind = TOutputKind::Ordinary);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& Path() const { return FPath; }
    const std::string& Name() const { return FName; }
    // Replaces the content of Path() with Bytes.
    void Write(const std::string& Bytes) const;
    void Commit();

private:
    std::string FName, FPath;
    bool FSpooled;                                  // standard output, through a temporary file
    std::unique_ptr<vcl::TAtomicFileStream> FFile;  // a named target written under a temporary name
};

// The bytes a memory stream holds (the components' result streams).
std::string StreamBytes(vcl::TMemoryStream* Stream);

// The whole content of a file; raises CliError naming the file when it cannot be read.
std::string ReadFileBytes(const std::string& Path, const std::string& Name);

}  // namespace kxcli
