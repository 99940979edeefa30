#pragma once
// The command tree and its entry.

#include <string>

namespace cmd {

// The value of --config; empty when the flag is absent.
extern std::string cfgFile;

// Runs the command tree on the process's arguments (all after the program's
// name). Returns the exit status for main to return.
int Execute(int argc, char** argv);

}  // namespace cmd
