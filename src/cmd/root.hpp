#pragma once
// The command tree and its entry.

namespace cmd {

// Runs the command tree on the process's arguments (all after the program's
// name). Returns the exit status for main to return.
int Execute(int argc, char** argv);

}  // namespace cmd
