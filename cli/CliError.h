// How a command fails: one line on standard error naming the file and what is wrong, and an exit
// status that scripts can test (2 for usage and input errors, 1 for a check that did not match).
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace kxcli {

inline constexpr int ExitMismatch = 1;
inline constexpr int ExitInputError = 2;

// Carried up to main, which prints "kx: <file>: <message>" (or "kx: <message>" without a file).
class CliError : public std::exception {
public:
    CliError(std::string file, std::string message, int status = ExitInputError)
        : FFile(std::move(file)), FMessage(std::move(message)), FStatus(status) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& File() const { return FFile; }
    int Status() const { return FStatus; }

private:
    std::string FFile, FMessage;
    int FStatus;
};

// Runs Work and turns whatever the kit raises into a CliError about File, so that the message a user
// reads is the kit's own text with the file it concerns in front.
template <class F>
decltype(auto) OnFile(const std::string& File, F&& Work) {
    try {
        return Work();
    } catch (const CliError&) {
        throw;
    } catch (const std::exception& e) {
        throw CliError(File, e.what());
    }
}

}  // namespace kxcli
