#pragma once
// The command tree and its entry.

#include <string>

#include "cli/command.hpp"

namespace cmd {

// The value of --config; empty when the flag is absent.
extern std::string cfgFile;

// vrek's command tree: the root with add, then load, then the help command,
// the start-up step, --config on every command and --toggle on the root.
// Building it reads no file and no environment.
struct CommandTree {
  CommandTree();
  CommandTree(const CommandTree&) = delete;
  CommandTree& operator=(const CommandTree&) = delete;

  bool toggle = false;  // --toggle is accepted and changes nothing
  cli::Command root;
  cli::Command add;
  cli::Command load;
  cli::Command help;
};

// Builds the command tree and runs it on the process's arguments (all after
// the program's name). A command-line error is printed once more on
// standard output. Returns the exit status for main to return.
int Execute(int argc, char** argv);

}  // namespace cmd
