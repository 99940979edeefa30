// The program's command tree: its help texts, and whole runs of vrek for
// help, errors and where the start-up step runs.

#include "cmd/root.hpp"

#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::Exists;
using testing_support::RunVrek;
using testing_support::TempHome;
using testing_support::VrekEnv;

// Shared by the root's help and the subcommands' help. It ends in a newline, so the "\n" each of
// them adds after it makes the blank line before "Usage:".
const std::string kClosing =
    "The command-line library under vrek gives a C++ program its commands and flags.\n"
    "This application is a tool to generate the needed files\n"
    "to quickly create a command-line application on that library.\n";

// Kept apart from kRootHelp because it also appears without the description: on standard error
// after an unknown help topic, and after a flag error met at the root. Comparisons are exact, so
// the column spacing counts.
const std::string kRootUsage =
    "Usage:\n"
    "  vrek [command]\n"
    "\n"
    "Available Commands:\n"
    "  add         A brief description of your command\n"
    "  help        Help about any command\n"
    "  load        A brief description of your command\n"
    "\n"
    "Flags:\n"
    "      --config string   config file (default is $HOME/.vrek.yaml)\n"
    "  -h, --help            help for vrek\n"
    "  -t, --toggle          Help message for toggle\n"
    "\n"
    "Use \"vrek [command] --help\" for more information about a command.\n";

// Built at start-up from the two strings above. Namespace-scope objects in one source file are
// initialized in the order they are defined, so this one has to stay below both.
const std::string kRootHelp =
    "A longer description that spans multiple lines and likely contains\n"
    "examples and usage of using your application. For example:\n"
    "\n" +
    kClosing + "\n" + kRootUsage;

// The name goes in twice: "add" gives "vrek add [flags]" and "help for add". --toggle is absent
// because it belongs to the root alone, which is why `add -t` is an error below.
std::string SubcommandUsage(const std::string& name) {
  return "Usage:\n"
         "  vrek " +
         name +
         " [flags]\n"
         "\n"
         "Flags:\n"
         "  -h, --help   help for " +
         name +
         "\n"
         "\n"
         "Global Flags:\n"
         "      --config string   config file (default is $HOME/.vrek.yaml)\n";
}

// The opening sentence breaks after "examples", where the root's breaks before it, so the two
// descriptions cannot share one string.
std::string SubcommandHelp(const std::string& name) {
  return "A longer description that spans multiple lines and likely contains examples\n"
         "and usage of using your command. For example:\n"
         "\n" +
         kClosing + "\n" + SubcommandUsage(name);
}

const std::string kHelpHelp =
    "Help provides help for any command in the application.\n"
    "Simply type vrek help [path to command] for full details.\n"
    "\n"
    "Usage:\n"
    "  vrek help [command] [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for help\n"
    "\n"
    "Global Flags:\n"
    "      --config string   config file (default is $HOME/.vrek.yaml)\n";

// The tail of the message for a bad --toggle value, shared by the exact table and the odd-bytes
// table.
const std::string kSwitchReason = "want one of 1, t, T, TRUE, true, True, 0, f, F, FALSE, false, False";

// Asks the command objects directly, with no process started. The runs below expect the same
// strings, so a failure there alone points at parsing or output rather than at the texts.
TEST(RootTree, HelpTexts) {
  const cmd::CommandTree tree;
  EXPECT_EQ(tree.root.HelpText(), kRootHelp);
  EXPECT_EQ(tree.add.HelpText(), SubcommandHelp("add"));
  EXPECT_EQ(tree.load.HelpText(), SubcommandHelp("load"));
  EXPECT_EQ(tree.help.HelpText(), kHelpHelp);
}

// One whole run: its standard output, standard error and exit status.
struct RunCase {
  std::vector<std::string> args;
  std::string out;
  std::string err;
  // Not a sign of an empty standard error: an unknown help topic is reported there and still ends
  // with 0.
  int status;
};

// An error goes to both streams: the bare message to standard output, and the message after
// "Error: " to standard error. What follows it there depends on the kind: an unknown command gets
// the one-line hint, a flag error the usage of the command whose flags were being read, plus a
// blank line.
TEST(RootProcess, HelpAndErrors) {
  const std::string unknown_lo = "unknown command \"lo\" for \"vrek\"\n\nDid you mean this?\n\tload\n";
  // "lad" is one edit from "load" and two from "add", and gets both suggestions; "list", three
  // edits from "load", gets none. "ADD" finds "add" despite its case.
  const std::string unknown_lad = "unknown command \"lad\" for \"vrek\"\n\nDid you mean this?\n\tadd\n\tload\n";
  const std::string run_help = "Run 'vrek --help' for usage.\n";
  // Position decides whose help appears: `--help add` gives the root's, `add --help` gives add's.
  // The value of --config is not taken for a command, so `--config f` prints the root's help
  // instead of an unknown-command error for "f".
  const RunCase runs[] = {
      {{}, kRootHelp, "", 0},
      {{"--help"}, kRootHelp, "", 0},
      {{"--help", "add"}, kRootHelp, "", 0},
      {{"-h", "add"}, kRootHelp, "", 0},
      {{"-t"}, kRootHelp, "", 0},
      {{"--config", "f"}, kRootHelp, "", 0},
      {{"add", "--help"}, SubcommandHelp("add"), "", 0},
      {{"load", "-h", "extra"}, SubcommandHelp("load"), "", 0},
      {{"--config", "f", "add", "-h"}, SubcommandHelp("add"), "", 0},
      {{"help"}, kRootHelp, "", 0},
      {{"help", "add"}, SubcommandHelp("add"), "", 0},
      {{"help", "help"}, kHelpHelp, "", 0},
      {{"help", "nothing"}, "", "Unknown help topic [`nothing`]\n" + kRootUsage, 0},
      {{"help", "a b", "c`d"}, "", "Unknown help topic [`a b` \"c`d\"]\n" + kRootUsage, 0},
      {{"lo"}, unknown_lo + "\n", "Error: " + unknown_lo + "\n" + run_help, 1},
      {{"ADD"},
       "unknown command \"ADD\" for \"vrek\"\n\nDid you mean this?\n\tadd\n\n",
       "Error: unknown command \"ADD\" for \"vrek\"\n\nDid you mean this?\n\tadd\n\n" + run_help,
       1},
      {{"lad"}, unknown_lad + "\n", "Error: " + unknown_lad + "\n" + run_help, 1},
      {{"list"},
       "unknown command \"list\" for \"vrek\"\n",
       "Error: unknown command \"list\" for \"vrek\"\n" + run_help,
       1},
      {{"\x1b[2J\xff"},
       "unknown command \"\\x1b[2J\\xff\" for \"vrek\"\n",
       "Error: unknown command \"\\x1b[2J\\xff\" for \"vrek\"\n" + run_help,
       1},
      {{"add", "-t"},
       "unknown shorthand flag: 't' in -t\n",
       "Error: unknown shorthand flag: 't' in -t\n" + SubcommandUsage("add") + "\n",
       1},
      {{"--config"},
       "flag needs an argument: --config\n",
       "Error: flag needs an argument: --config\n" + kRootUsage + "\n",
       1},
      {{"load", "--config"},
       "flag needs an argument: --config\n",
       "Error: flag needs an argument: --config\n" + SubcommandUsage("load") + "\n",
       1},
      {{"---config"}, "bad flag syntax: ---config\n", "Error: bad flag syntax: ---config\n" + kRootUsage + "\n", 1},
      {{"add", "--=f"}, "bad flag syntax: --=f\n", "Error: bad flag syntax: --=f\n" + SubcommandUsage("add") + "\n", 1},
      {{"--nope"}, "unknown flag: --nope\n", "Error: unknown flag: --nope\n" + kRootUsage + "\n", 1},
      {{"--toggle=yes"},
       "invalid argument \"yes\" for \"-t, --toggle\" flag: " + kSwitchReason + "\n",
       "Error: invalid argument \"yes\" for \"-t, --toggle\" flag: " + kSwitchReason + "\n" + kRootUsage + "\n",
       1},
  };
  for (const RunCase& run : runs) {
    // Brackets keep blanks and word borders visible in a failure: the words help, "a b" and "c`d"
    // read as [help][a b][c`d].
    std::string line;
    for (const std::string& word : run.args) line += "[" + word + "]";
    SCOPED_TRACE(line);
    // A new home for each row, since the `help` command leaves files in its home that a later row
    // would otherwise find.
    TempHome home;
    const auto result = RunVrek(run.args, VrekEnv(home.path()));
    EXPECT_EQ(result.out, run.out);
    EXPECT_EQ(result.err, run.err);
    EXPECT_EQ(result.status, run.status);
  }
}

TEST(RootProcess, StartupStepRunsForHelpCommandOnly) {
  // Help flags, the root alone and every error leave the home untouched.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--help"}, {"add", "--help"}, {"-t"}, {"--config", "f"}, {"lo"}, {"add", "-t"}}) {
    // Starts without a .vrek folder, so its presence after a run shows that the step ran.
    TempHome home(false);
    RunVrek(args, VrekEnv(home.path()));
    EXPECT_FALSE(Exists(home.path() + "/.vrek")) << args.size();
  }
  {
    TempHome home(false);
    const auto result = RunVrek({"help", "add"}, VrekEnv(home.path()));
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(Exists(home.path() + "/.vrek"));
  }
  {
    TempHome home;
    RunVrek({"help"}, VrekEnv(home.path()));
    // With no --config the step takes the default that the help text names, .vrek.yaml in the
    // home.
    EXPECT_NE(home.Log().find("[LOG] Using config file:" + home.path() + "/.vrek.yaml"), std::string::npos);
  }
  {
    // The step runs after the flags are parsed, so it sees --config.
    TempHome home;
    testing_support::WriteFile(home.path() + "/other.yaml", "logs_dir: .vrek/logs\n");
    RunVrek({"help", "--config", home.path() + "/other.yaml"}, VrekEnv(home.path()));
    EXPECT_NE(home.Log().find("[LOG] Using config file:" + home.path() + "/other.yaml"), std::string::npos);
  }
  {
    // A fatal error in the step ends `help` with status 1; --help never meets it.
    TempHome home;
    // The empty HOME is what makes the step fail. Both runs below share this environment and ask
    // for the same help text, so the difference between them is whether the step runs.
    const auto env = VrekEnv(home.path(), {{"HOME", ""}});
    const auto help = RunVrek({"help", "add"}, env);
    EXPECT_EQ(help.status, 1);
    // The step comes before the help is printed, so nothing of the usage may have got out.
    EXPECT_EQ(help.out.find("Usage:"), std::string::npos);
    const auto flag = RunVrek({"add", "--help"}, env);
    EXPECT_EQ(flag.status, 0);
    EXPECT_EQ(flag.out, SubcommandHelp("add"));
  }
}

TEST(RootProcess, ArgumentBytesNeverCrash) {
  // Each run ends with the status and the start of the messages that its
  // words call for, however odd their bytes; a stream without a message
  // stays empty.
  struct BytesCase {
    std::vector<std::string> args;
    int status;
    // An empty start is stricter than a prefix: it requires the whole stream to be empty.
    std::string out_start;
    std::string err_start;
  };
  // Long, yet under the 131072 bytes that Linux allows a single argument with 4 KiB pages; beyond
  // that the program could not be started at all.
  const std::string long_word(120000, 'x');
  // The 0xff row shows one byte in two forms: as the flag's letter it is read as U+00FF, written
  // c3 bf, while in the echoed word it becomes U+FFFD, written ef bf bd. In the --toggle row, c3
  // opens a two-byte character that "(" cannot finish, so c3 is escaped and "(" stays.
  const BytesCase cases[] = {
      {{long_word}, 1, "unknown command \"" + long_word + "\" for \"vrek\"\n", "Error: unknown command \"xxx"},
      // Echoed words are escaped: a byte that is not UTF-8 as U+FFFD, a
      // control character as its picture.
      {{"-" + std::string(5000, '\xff')},
       1,
       "unknown shorthand flag: '\xc3\xbf' in -\xef\xbf\xbd\xef\xbf\xbd",
       "Error: unknown shorthand flag: '\xc3\xbf' in -\xef\xbf\xbd\xef\xbf\xbd"},
      {{"--\x01\x02"}, 1, "unknown flag: --\u2401\u2402\n", "Error: unknown flag: --\u2401\u2402\n" + kRootUsage},
      {{"help", std::string(100000, '`')}, 0, "", "Unknown help topic [\"```"},
      {{"--toggle=\xc3\x28"},
       1,
       "invalid argument \"\\xc3(\" for \"-t, --toggle\" flag: " + kSwitchReason + "\n",
       "Error: invalid argument \"\\xc3(\" for \"-t, --toggle\" flag: "},
      // Neither an empty word nor a lone "-" is a command word: the root
      // alone, which prints its help.
      {{""}, 0, kRootHelp, ""},
      {{"-"}, 0, kRootHelp, ""},
  };
  TempHome home;
  for (const BytesCase& c : cases) {
    // Cut to 12 bytes so that the huge words do not flood a failure report. back() requires each
    // row to have at least one word.
    SCOPED_TRACE(c.args.back().substr(0, 12));
    const auto result = RunVrek(c.args, VrekEnv(home.path()));
    EXPECT_EQ(result.status, c.status);
    // Compares only as much as the row gives. Output shorter than that makes substr return what
    // there is, and the check fails without throwing.
    EXPECT_EQ(result.out.substr(0, c.out_start.size()), c.out_start);
    EXPECT_EQ(result.err.substr(0, c.err_start.size()), c.err_start);
    // Needed beside the prefix checks, because an empty prefix matches any output.
    EXPECT_EQ(result.out.empty(), c.out_start.empty());
    EXPECT_EQ(result.err.empty(), c.err_start.empty());
  }
}

}  // namespace
