// The whole of kx behind one call, so that the program and the fuzz target run the same code.
#pragma once

namespace kxcli {

// Parses the command line and runs its subcommand; returns the exit status (0, ExitMismatch or
// ExitInputError). Results go to standard output, messages to std::cout and std::cerr, one line each.
int Run(int argc, char** argv);

}  // namespace kxcli
