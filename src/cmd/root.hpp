#pragma once
// The command tree and its entry.

#include <string>

#include "cli/command.hpp"

namespace cmd {

// The value of --config; empty when the flag is absent.
extern std::string cfgFile;

// The command tree, built before main runs: vrek with add and load, the
// start-up step, --config on every command and --toggle on the root.
extern cli::Command rootCmd;
extern cli::Command addCmd;
extern cli::Command loadCmd;

// Runs the command tree on the process's arguments (all after the program's
// name). A command-line error is printed once more on standard output.
// Returns the exit status for main to return.
int Execute(int argc, char** argv);

}  // namespace cmd
