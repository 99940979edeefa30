#include "cmd/root.hpp"

#include <exception>
#include <vector>

#include "cmd/add.hpp"
#include "cmd/init_config.hpp"
#include "cmd/load.hpp"
#include "sys/linelog.hpp"

namespace cmd {

namespace {

// The closing lines shared by every long description.
#define VREK_CLOSING_LINES                                                            \
  "The command-line library under vrek gives a C++ program its commands and flags.\n" \
  "This application is a tool to generate the needed files\n"                         \
  "to quickly create a command-line application on that library."

constexpr const char* kRootLong =
    "A longer description that spans multiple lines and likely contains\n"
    "examples and usage of using your application. For example:\n"
    "\n" VREK_CLOSING_LINES;

constexpr const char* kCommandLong =
    "A longer description that spans multiple lines and likely contains examples\n"
    "and usage of using your command. For example:\n"
    "\n" VREK_CLOSING_LINES;

#undef VREK_CLOSING_LINES

// --toggle is accepted and changes nothing.
bool toggle = false;

int runAdd(const std::vector<std::string>&, const cli::Streams&) { return AddAction(); }
int runLoad(const std::vector<std::string>&, const cli::Streams&) { return LoadAction(); }

}  // namespace

std::string cfgFile;

cli::Command rootCmd("vrek", "A brief description of your application", kRootLong);
cli::Command addCmd("add", "A brief description of your command", kCommandLong, runAdd);
cli::Command loadCmd("load", "A brief description of your command", kCommandLong, runLoad);

namespace {

// Builds the tree once at start: add, then load, then the start-up step,
// then the flags. Nothing here reads a file or the environment.
bool buildTree() {
  rootCmd.AddCommand(addCmd);
  rootCmd.AddCommand(loadCmd);
  rootCmd.SetStartup(InitConfig);

  rootCmd.PersistentFlags().Add(cli::TextFlag("config", 0, "config file (default is $HOME/.vrek.yaml)", &cfgFile));
  rootCmd.LocalFlags().Add(cli::SwitchFlag("toggle", 't', "Help message for toggle", &toggle));
  return true;
}

[[maybe_unused]] const bool treeBuilt = buildTree();

}  // namespace

int Execute(int argc, char** argv) {
  // A failure that escapes every step (memory running out, say) is a fatal
  // error with its text rather than an abort; inside a screen the event loop
  // has caught it already.
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::Streams io = cli::ProcessStreams();
    const sys::Result<int> outcome = rootCmd.Execute(args, io);
    if (!outcome) {
      io.out(outcome.error() + "\n");
      return 1;
    }
    return *outcome;
  } catch (const std::exception& failure) {
    sys::Fatal(failure.what());
  }
}

}  // namespace cmd
