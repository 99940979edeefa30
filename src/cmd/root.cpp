#include "cmd/root.hpp"

#include <exception>
#include <vector>

#include "cmd/add.hpp"
#include "cmd/init_config.hpp"
#include "cmd/load.hpp"
#include "logger/logger.hpp"
#include "sys/process_end.hpp"
#include "term/program.hpp"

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

constexpr const char* kRootName = "vrek";
constexpr const char* kCommandShort = "A brief description of your command";

std::string helpLong() {
  return std::string("Help provides help for any command in the application.\nSimply type ") + kRootName +
         " help [path to command] for full details.";
}

int runAdd(const std::vector<std::string>&, const cli::Streams&) { return AddAction(); }
int runLoad(const std::vector<std::string>&, const cli::Streams&) { return LoadAction(); }

// A failure a screen's run went on after: an "[ERROR]" line in the activity log.
void logFailure(const std::string& text) { logger::Logger("[ERROR] " + text); }

// A failure caught inside a screen's step: the run ended without doing its
// work (a profile not written), so the command has failed.
void endAfterCaughtFailure(const std::string& text) {
  logFailure(text);
  sys::Exit(1);
}

}  // namespace

std::string cfgFile;

CommandTree::CommandTree()
    : root(kRootName, "A brief description of your application", kRootLong),
      add("add", kCommandShort, kCommandLong, runAdd),
      load("load", kCommandShort, kCommandLong, runLoad),
      help("help [command]", "Help about any command", helpLong(), cli::HelpAction(root)) {
  root.AddCommand(add);
  root.AddCommand(load);
  root.SetHelpCommand(help);
  root.SetStartup(InitConfig);

  root.PersistentFlags().Add(cli::TextFlag("config", 0, "config file (default is $HOME/.vrek.yaml)", &cfgFile));
  root.LocalFlags().Add(cli::SwitchFlag("toggle", 't', "Help message for toggle", &toggle));
}

int Execute(int argc, char** argv) {
  // A failure that escapes every step (memory running out, say) is a fatal
  // error with its text rather than an abort; inside a screen the event loop
  // has caught it already.
  term::SetFailureHooks({logFailure, endAfterCaughtFailure});
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::Streams io = cli::ProcessStreams();
    CommandTree tree;
    const cli::Outcome outcome = tree.root.Execute(args, io);
    if (!outcome) {
      // The parser has printed the error and its follow-up on standard
      // error; the message goes once more to standard output.
      io.out(outcome.error() + "\n");
      return 1;
    }
    return *outcome;
  } catch (const std::exception& failure) {
    logger::Fatal(failure.what());
  }
}

}  // namespace cmd
