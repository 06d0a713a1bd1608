// The subcommands of kx. Each Add* function registers its subcommands on the application; their
// callbacks store the command's exit status in Status and raise CliError for input errors.
#pragma once

#include <CLI/CLI.hpp>

namespace kxcli {

void AddDigestCommand(CLI::App& App, int& Status);
void AddBase64Command(CLI::App& App, int& Status);
void AddCipherCommands(CLI::App& App, int& Status);
void AddRsaCommands(CLI::App& App, int& Status);
void AddSignCommands(CLI::App& App, int& Status);
void AddAsn1Command(CLI::App& App, int& Status);
void AddX509Command(CLI::App& App, int& Status);

}  // namespace kxcli
