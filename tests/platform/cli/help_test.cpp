// Generated help and usage texts, flag lines and the suggestion rule.

#include <gtest/gtest.h>

#include "cli/command.hpp"

namespace {

cli::Flag TextFlag(std::string name, std::string usage, std::string* value, std::string def = "") {
  cli::Flag f;
  f.name = std::move(name);
  f.usage = std::move(usage);
  f.text = value;
  f.default_text = std::move(def);
  return f;
}

cli::Flag Switch(std::string name, char shorthand, std::string usage, bool* value) {
  cli::Flag f;
  f.name = std::move(name);
  f.shorthand = shorthand;
  f.kind = cli::FlagKind::kSwitch;
  f.usage = std::move(usage);
  f.on = value;
  return f;
}

int Nothing(const std::vector<std::string>&, const cli::Streams&) { return 0; }

// A help command for `root`, with the texts a program would give it.
struct HelpCommand {
  explicit HelpCommand(cli::Command& root)
      : command("help [command]", "Help about any command", "", cli::HelpAction(root)) {
    root.SetHelpCommand(command);
  }
  cli::Command command;
};

TEST(Help, RootAndSubcommandLayout) {
  std::string config, mode;
  bool verbose = false, dry = false;
  cli::Command root{"tool", "Short root.", "Root long text.\nSecond line.  \n\n"};
  cli::Command first{"first", "The first one", "", Nothing};
  cli::Command longer{"averylongname", "Long name", "Long name's text.", Nothing};
  root.AddCommand(first);
  root.AddCommand(longer);
  root.PersistentFlags().Add(TextFlag("config", "config file", &config));
  root.LocalFlags().Add(Switch("verbose", 'v', "say more", &verbose));
  first.LocalFlags().Add(TextFlag("mode", "how", &mode, "fast"));
  first.LocalFlags().Add(Switch("dry-run", 0, "change nothing", &dry));
  const HelpCommand help(root);

  // Trailing white space of the description goes; names pad to the longest.
  EXPECT_EQ(root.HelpText(),
            "Root long text.\nSecond line.\n\n"
            "Usage:\n"
            "  tool [command]\n"
            "\n"
            "Available Commands:\n"
            "  averylongname Long name\n"
            "  first         The first one\n"
            "  help          Help about any command\n"
            "\n"
            "Flags:\n"
            "      --config string   config file\n"
            "  -h, --help            help for tool\n"
            "  -v, --verbose         say more\n"
            "\n"
            "Use \"tool [command] --help\" for more information about a command.\n");
  // The short description stands in for a missing long one; a text flag's
  // default shows when it is not empty.
  EXPECT_EQ(first.HelpText(),
            "The first one\n\n"
            "Usage:\n"
            "  tool first [flags]\n"
            "\n"
            "Flags:\n"
            "      --dry-run       change nothing\n"
            "  -h, --help          help for first\n"
            "      --mode string   how (default \"fast\")\n"
            "\n"
            "Global Flags:\n"
            "      --config string   config file\n");
  EXPECT_EQ(root.Subcommands().back(), &help.command);
  EXPECT_EQ(help.command.Name(), "help");
  EXPECT_EQ(help.command.UseLine(), "tool help [command] [flags]");
}

TEST(Help, ShortNamesPadToElevenColumns) {
  cli::Command root{"r", "", ""};
  cli::Command a{"a", "Does a", "", Nothing};
  root.AddCommand(a);
  const HelpCommand help(root);
  const HelpCommand second(root);  // the first one stays the only one
  EXPECT_EQ(root.Subcommands().size(), 2u);
  EXPECT_EQ(root.UsageText(),
            "Usage:\n  r [command]\n\nAvailable Commands:\n"
            "  a           Does a\n  help        Help about any command\n\n"
            "Flags:\n  -h, --help   help for r\n\n"
            "Use \"r [command] --help\" for more information about a command.\n");
  // Nothing at all to describe: the usage block alone.
  cli::Command bare{"bare", "", "", Nothing};
  root.AddCommand(bare);
  EXPECT_EQ(bare.HelpText(), bare.UsageText());
  EXPECT_EQ(bare.UsageText().substr(0, 24), "Usage:\n  r bare [flags]\n");
}

TEST(Suggestions, EditDistanceOrPrefixIgnoringCase) {
  cli::Command root{"vrek", "", ""};
  cli::Command add{"add", "", "", Nothing};
  cli::Command load{"load", "", "", Nothing};
  cli::Command hidden{"group", "", ""};  // neither an action nor subcommands
  root.AddCommand(add);
  root.AddCommand(load);
  root.AddCommand(hidden);
  const HelpCommand help(root);
  struct Case {
    std::string word;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"lo", {"load"}},  // prefix
      {"ADD", {"add"}},  // letter case ignored
      {"LOA", {"load"}},
      {"lad", {"add", "load"}},  // tree order
      {"ad", {"add", "load"}},
      {"a", {"add"}},  // prefix, and distance 2
      {"xdd", {"add"}},
      {"adds", {"add"}},
      {"loader", {"load"}},
      {"list", {}},
      {"hel", {}},  // help is never suggested
      {"help2", {}},
      {"grou", {}},  // nor a command that is not listed
      {"\xff\xff", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::Suggestions(root, c.word), c.names) << c.word;
  }
}

TEST(Suggestions, EditDistance) {
  EXPECT_EQ(cli::EditDistance("", ""), 0u);
  EXPECT_EQ(cli::EditDistance("add", ""), 3u);
  EXPECT_EQ(cli::EditDistance("kitten", "sitting"), 3u);
  EXPECT_EQ(cli::EditDistance("LOAD", "load"), 0u);
  EXPECT_EQ(cli::EditDistance("lad", "load"), 1u);
  EXPECT_EQ(cli::EditDistance("dda", "add"), 2u);
}

}  // namespace
