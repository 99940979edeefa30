// Dispatch and flag parsing over a tree shaped like the program's own:
// a root with subcommands add and load and a help command, a persistent text
// flag --config, a root-only switch -t/--toggle and a start-up step.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cli/command.hpp"

namespace {

// Fixture with a whole command tree and a record of what it did. The flags hold pointers to config
// and toggle, and the lambdas capture this, so a Tree has to stay at the address where it was
// built. Nothing resets the record between runs, so the tests build a new Tree for each line.
struct Tree {
  std::string config;
  bool toggle = false;
  std::string ran;                    // the action that ran
  std::vector<std::string> ran_args;  // the words it was given
  int startups = 0;
  std::string config_at_startup;
  std::string out, err;

  cli::Command root{"vrek", "Root short", "Root long."};
  cli::Command add{"add", "Add short", "Add long.", Record("add")};
  cli::Command load{"load", "Load short", "Load long.", Record("load")};
  cli::Command help{"help [command]", "Help short", "Help long.", cli::HelpAction(root)};

  Tree() {
    root.AddCommand(add);
    root.AddCommand(load);
    // Registered apart from the ordinary subcommands and never suggested: "hel" gets no hint,
    // while "lo" gets "load".
    root.SetHelpCommand(help);
    // Runs after flag parsing and before the action; the copy of config taken here lets a test
    // tell that --config was already set by then.
    root.SetStartup([this] {
      ++startups;
      config_at_startup = config;
    });
    // A shorthand of 0 means that the flag has none. Persistent flags are accepted after a
    // subcommand as well; --toggle below is local, so "add -t" fails.
    root.PersistentFlags().Add(cli::TextFlag("config", 0, "config file", &config));
    root.LocalFlags().Add(cli::SwitchFlag("toggle", 't', "toggle", &toggle));
  }

  // Makes an action that notes its name and words in the tree and returns status 0. The name is
  // captured by value because the parameter is gone when the action runs.
  cli::Command::Action Record(std::string name) {
    return [this, name](const std::vector<std::string>& args, const cli::Streams&) {
      ran = name;
      ran_args = args;
      return 0;
    };
  }

  // Executes one command line, given without the program name. Both sinks append, so a second run
  // on the same tree would add to out and err.
  cli::Outcome Run(const std::vector<std::string>& args) {
    const cli::Streams io{[this](std::string_view t) { out += t; }, [this](std::string_view t) { err += t; }};
    return root.Execute(args, io);
  }
};

// The exit status of a run: a command-line error ends with 1.
int StatusOf(const cli::Outcome& outcome) { return outcome ? *outcome : 1; }

// What one command line should do.
struct Case {
  std::vector<std::string> args;
  std::string ran;          // action that ran; "" when none
  std::string help_of;      // command whose help is printed on standard output
  std::string error;        // the error message; "" for success
  std::string config = "";  // --config as the action (or help) saw it
};

// Brackets each word so that empty words and spaces stay visible: {"add", ""} becomes "[add][]".
std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += "[" + w + "]";
  return line;
}

TEST(Dispatch, FindsCommandAndParsesFlags) {
  // Rows give args, ran, help_of, error and, if wanted, config. A cluster of short flags is read
  // letter by letter: in "-tx" the t is accepted and the message names the rest, "-x", while "-xt"
  // fails at once and is named whole. In "-t=" nothing follows the "=", so it is read as another
  // letter, giving '=' in "-=".
  const Case cases[] = {
      {{}, "", "vrek", ""},
      {{"--help"}, "", "vrek", ""},
      {{"-h"}, "", "vrek", ""},
      // A help flag is unknown to the walk, so it hides the next word.
      {{"--help", "add"}, "", "vrek", ""},
      {{"-h", "add"}, "", "vrek", ""},
      {{"add", "--help"}, "", "add", ""},
      {{"add", "-h"}, "", "add", ""},
      {{"load", "--help=true"}, "", "load", ""},
      {{"add", "--help=false"}, "add", "", ""},
      {{"-t"}, "", "vrek", ""},
      {{"--toggle=true"}, "", "vrek", ""},
      {{"-t=false"}, "", "vrek", ""},
      {{"--config", "f"}, "", "vrek", "", "f"},
      {{"add"}, "add", "", ""},
      {{"load"}, "load", "", ""},
      {{"--config", "f", "add"}, "add", "", "", "f"},
      {{"add", "--config", "f"}, "add", "", "", "f"},
      {{"add", "--config=f"}, "add", "", "", "f"},
      {{"--config=f", "load"}, "load", "", "", "f"},
      {{"add", "--config="}, "add", "", "", ""},
      {{"add", "--config", "a", "--config", "b"}, "add", "", "", "b"},
      // A text flag written without "=" takes the next word, even a name.
      {{"--config", "add", "load"}, "load", "", "", "add"},
      {{"add", "--config", "--help"}, "add", "", "", "--help"},
      {{"add", "extra", "words"}, "add", "", ""},
      {{"add", "load"}, "add", "", ""},
      // Words after "--" are not walked.
      {{"--", "add"}, "", "vrek", ""},
      // The switch is the root's own: a subcommand does not know it.
      {{"add", "-t"}, "", "", "unknown shorthand flag: 't' in -t"},
      {{"-t", "add"}, "", "", "unknown shorthand flag: 't' in -t"},
      {{"--toggle", "load"}, "", "", "unknown flag: --toggle"},
      {{"-tx"}, "", "", "unknown shorthand flag: 'x' in -x"},
      {{"-xt"}, "", "", "unknown shorthand flag: 'x' in -xt"},
      {{"--nope"}, "", "", "unknown flag: --nope"},
      {{"--nope=1", "add"}, "", "", "unknown flag: --nope"},
      {{"--config"}, "", "", "flag needs an argument: --config"},
      {{"add", "--config"}, "", "", "flag needs an argument: --config"},
      {{"---x"}, "", "", "bad flag syntax: ---x"},
      {{"--=x"}, "", "", "bad flag syntax: --=x"},
      {{"add", "---"}, "", "", "bad flag syntax: ---"},
      {{"--toggle=yes"},
       "",
       "",
       R"(invalid argument "yes" for "-t, --toggle" flag: want one of 1, t, T, TRUE, true, True, 0, f, F, FALSE, false, False)"},
      {{"-t="}, "", "", "unknown shorthand flag: '=' in -="},
      {{"add", "--help=no"},
       "",
       "",
       R"(invalid argument "no" for "-h, --help" flag: want one of 1, t, T, TRUE, true, True, 0, f, F, FALSE, false, False)"},
      // Names are compared with letter case and never abbreviated.
      {{"ADD"}, "", "", "unknown command \"ADD\" for \"vrek\"\n\nDid you mean this?\n\tadd\n"},
      {{"lo"}, "", "", "unknown command \"lo\" for \"vrek\"\n\nDid you mean this?\n\tload\n"},
      {{"lad"}, "", "", "unknown command \"lad\" for \"vrek\"\n\nDid you mean this?\n\tadd\n\tload\n"},
      {{"list"}, "", "", "unknown command \"list\" for \"vrek\""},
      {{"hel"}, "", "", "unknown command \"hel\" for \"vrek\""},
      {{"-t", "list"}, "", "", "unknown command \"list\" for \"vrek\""},
      {{"--config", "f", "x\ny"}, "", "", "unknown command \"x\\ny\" for \"vrek\""},
  };
  for (const Case& c : cases) {
    Tree tree;
    const cli::Outcome outcome = tree.Run(c.args);
    SCOPED_TRACE(Join(c.args));
    EXPECT_EQ(outcome.error(), c.error);
    EXPECT_EQ(StatusOf(outcome), c.error.empty() ? 0 : 1);
    EXPECT_EQ(tree.ran, c.ran);
    // Start-up belongs to running an action: it happens once for that and not at all when the line
    // ends in --help output or an error.
    EXPECT_EQ(tree.startups, c.ran.empty() ? 0 : 1);
    if (!c.ran.empty()) {
      EXPECT_EQ(tree.config_at_startup, c.config);
    }
    // These rows printed help without a start-up step, so the flag's target is read directly.
    // After an error the value is left unchecked.
    if (c.ran.empty() && c.error.empty()) {
      EXPECT_EQ(tree.config, c.config);
    }
    if (!c.help_of.empty()) {
      cli::Command& shown = c.help_of == "vrek" ? tree.root : c.help_of == "add" ? tree.add : tree.load;
      EXPECT_EQ(tree.out, shown.HelpText());
    } else {
      EXPECT_EQ(tree.out, "");
    }
    if (c.error.empty()) {
      EXPECT_EQ(tree.err, "");
    }
  }
}

TEST(Dispatch, EachErrorIsFollowedByWhatItsCauseCallsFor) {
  // A word that names no command is followed by the pointer to --help; a
  // flag error by the usage block of the command found. The outcome carries
  // the message the parser printed.
  struct FollowUpCase {
    std::vector<std::string> args;
    std::string usage_of;  // the command whose usage follows; "" for the pointer
  };
  const FollowUpCase cases[] = {
      {{"lo"}, ""},           {{"-t", "list"}, ""}, {{"add", "-t"}, "add"},     {{"--nope", "add"}, "vrek"},
      {{"--config"}, "vrek"}, {{"---x"}, "vrek"},   {{"--toggle=yes"}, "vrek"},
  };
  for (const FollowUpCase& c : cases) {
    SCOPED_TRACE(Join(c.args));
    Tree tree;
    const cli::Outcome outcome = tree.Run(c.args);
    ASSERT_FALSE(outcome.ok());
    const std::string follow_up = c.usage_of.empty() ? "Run 'vrek --help' for usage.\n"
                                                     : (c.usage_of == "add" ? tree.add : tree.root).UsageText() + "\n";
    EXPECT_EQ(tree.err, "Error: " + outcome.error() + "\n" + follow_up);
  }
}

TEST(Dispatch, ActionGetsTheWordsLeftAfterFlags) {
  Tree tree;
  // The walk passes over --config and its value f to reach add. The later --config=g replaces f,
  // and "--" itself is dropped while the words after it go to the action unparsed, even ones that
  // look like flags.
  std::ignore = tree.Run({"--config", "f", "add", "one", "--config=g", "two", "--", "-t", "--x"});
  EXPECT_EQ(tree.ran, "add");
  EXPECT_EQ(tree.ran_args, (std::vector<std::string>{"one", "two", "-t", "--x"}));
  EXPECT_EQ(tree.config, "g");
}

TEST(Dispatch, ErrorsGoToStandardErrorWithTheirFollowUp) {
  {
    Tree tree;
    std::ignore = tree.Run({"lo"});
    // The message already ends in a newline after its suggestion, so the one added after it leaves
    // a blank line before the hint.
    EXPECT_EQ(tree.err,
              "Error: unknown command \"lo\" for \"vrek\"\n\nDid you mean this?\n\tload\n\n"
              "Run 'vrek --help' for usage.\n");
  }
  {
    // A flag error is followed by the usage block of the command found.
    Tree tree;
    std::ignore = tree.Run({"add", "-t"});
    EXPECT_EQ(tree.err, "Error: unknown shorthand flag: 't' in -t\n" + tree.add.UsageText() + "\n");
  }
}

TEST(Dispatch, HelpCommandRunsTheStartupStep) {
  struct HelpCase {
    std::vector<std::string> args;
    std::string help_of;  // "" for an unknown topic
  };
  // The first word left after the flags picks the topic, and once it is found, further words have
  // no effect. Letter case counts, so "Add" is an unknown topic.
  const HelpCase cases[] = {
      {{"help"}, "vrek"},
      {{"help", "add"}, "add"},
      {{"help", "--config", "f", "load"}, "load"},
      {{"help", "add", "more"}, "add"},
      {{"help", "help"}, "help"},
      {{"help", "nothing"}, ""},
      {{"help", "Add"}, ""},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(Join(c.args));
    Tree tree;
    const cli::Outcome outcome = tree.Run(c.args);
    // An unknown topic also ends with status 0 and a successful outcome; only the text on standard
    // error tells it apart.
    EXPECT_EQ(StatusOf(outcome), 0);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(tree.startups, 1);
    EXPECT_EQ(tree.ran, "");
    if (c.help_of.empty()) {
      EXPECT_EQ(tree.out, "");
      std::vector<std::string> words(c.args.begin() + 1, c.args.end());
      EXPECT_EQ(tree.err, "Unknown help topic [`" + words[0] + "`]\n" + tree.root.UsageText());
    } else {
      cli::Command& shown = c.help_of == "vrek"   ? tree.root
                            : c.help_of == "add"  ? tree.add
                            : c.help_of == "load" ? tree.load
                                                  : tree.help;
      EXPECT_EQ(tree.out, shown.HelpText());
      EXPECT_EQ(tree.err, "");
    }
  }
}

TEST(Dispatch, ActionStatusIsTheRunsStatus) {
  cli::Command root{"tool", "", "Tool."};
  cli::Command fail{"fail", "Fails.", "", [](const auto&, const auto&) { return 3; }};
  root.AddCommand(fail);
  const cli::Streams quiet{[](std::string_view) {}, [](std::string_view) {}};
  const cli::Outcome outcome = root.Execute({"fail"}, quiet);
  // A nonzero status from an action is still a successful outcome, here holding 3; failures are
  // kept for errors in the command line itself.
  EXPECT_EQ(StatusOf(outcome), 3);
  EXPECT_TRUE(outcome.ok());
}

TEST(Dispatch, AnyArgumentBytesAreSafe) {
  // Invalid UTF-8, control bytes and a very long word reach quoted messages.
  const std::vector<std::vector<std::string>> lines = {
      {"\xff\xfe"},
      {"-\xc3\xa9"},
      {"--\x1b[2J"},
      {std::string(100000, 'a')},
      {"add", std::string("\0", 1)},
      {"help", "\xff", "x`"},
      {""},
      {"-"},
      {"--"},
  };
  for (const auto& args : lines) {
    Tree tree;
    std::ignore = tree.Run(args);
  }
  Tree tree;
  EXPECT_EQ(tree.Run({"\xff\xfe"}).error(), R"(unknown command "\xff\xfe" for "vrek")");
  Tree tree2;
  // A shorthand is a single byte. The first byte of the two, 0xC3, is shown as the character
  // U+00C3, which is C3 83 in UTF-8, while the word itself is repeated unchanged.
  EXPECT_EQ(tree2.Run({"-\xc3\xa9"}).error(), "unknown shorthand flag: '\xc3\x83' in -\xc3\xa9");
  Tree tree3;
  std::ignore = tree3.Run({"help", "\xff", "x`"});
  // Only the first line is compared, as the usage text follows it. Invalid UTF-8 or a backquote in
  // a word brings double quotes instead of the backquotes used for a plain topic.
  EXPECT_EQ(tree3.err.substr(0, tree3.err.find('\n')), R"(Unknown help topic ["\xff" "x`"])");
}

}  // namespace
