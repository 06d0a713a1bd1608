// Files as the commands see them: "-" stands for standard input or output. Input from standard input
// is first spooled into a private temporary file, so that every command hands the kit's file entry
// points a real file. Output goes to a temporary file beside its target and takes the target's name
// only when the command succeeds, so that no half-written output is ever left behind.
#pragma once

#include <string>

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

// An output under construction. Path() is the temporary file to write (the kit's file entry points
// write it whole); Commit() renames it onto the target, or copies it to standard output for "-". A
// destroyed, uncommitted output removes its temporary file. Private outputs (keys) keep mode 0600;
// others get the usual mode of a new file.
class OutputFile {
public:
    explicit OutputFile(const std::string& Arg, bool Private = false);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& Path() const { return FTemp; }
    const std::string& Name() const { return FName; }
    // Replaces the temporary file's content with Bytes.
    void Write(const std::string& Bytes) const;
    void Commit();

private:
    std::string FTarget, FName, FTemp;
    bool FPrivate;
    bool FCommitted = false;
};

// The bytes a memory stream holds (the components' result streams).
std::string StreamBytes(vcl::TMemoryStream* Stream);

// The whole content of a file; raises CliError naming the file when it cannot be read.
std::string ReadFileBytes(const std::string& Path, const std::string& Name);

}  // namespace kxcli
