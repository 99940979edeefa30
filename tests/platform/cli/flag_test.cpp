// One command's flag words: switch values, the forms of a text flag, and
// where positional words end up.

#include "cli/flag.hpp"

#include <gtest/gtest.h>

namespace {

// Fixture with one text flag and one switch. Both values start out different from their defaults,
// "none" and false, so a test can see that Parse puts the defaults back. The set holds pointers to
// them, so the object must stay in place.
struct Flags {
  std::string name = "unset";
  bool verbose = true;
  cli::FlagSet set;

  Flags() {
    cli::Flag n = cli::TextFlag("name", 'n', "a name", &name);
    n.default_text = "none";
    set.Add(n);
    set.Add(cli::SwitchFlag("verbose", 'v', "say more", &verbose));
  }
};

TEST(Flags, SwitchValues) {
  for (const char* on : {"1", "t", "T", "TRUE", "true", "True"}) {
    EXPECT_EQ(cli::ParseSwitch(on), true) << on;
  }
  for (const char* off : {"0", "f", "F", "FALSE", "false", "False"}) {
    EXPECT_EQ(cli::ParseSwitch(off), false) << off;
  }
  // Matching is exact: mixed case as in "tRUE", a trailing space or another number gives no value
  // instead of false.
  for (const char* bad : {"", "yes", "no", "on", "tRUE", "true ", "2", "\xff"}) {
    EXPECT_EQ(cli::ParseSwitch(bad), std::nullopt) << bad;
  }
}

TEST(Flags, ParsesEachForm) {
  struct Case {
    std::vector<std::string> words;
    std::string name;
    bool verbose;
    std::vector<std::string> positional;
    std::string error;
  };
  // In "-vnx" the v turns the switch on and n takes the rest, x, as its value; in "-n=x" the "="
  // is dropped. "-vn" fails at n, but verbose stays true, so flags read before an error keep their
  // effect.
  const Case cases[] = {
      {{}, "none", false, {}, ""},  // defaults are put back first
      {{"--name", "x"}, "x", false, {}, ""},
      {{"--name=x=y"}, "x=y", false, {}, ""},
      {{"-n", "x"}, "x", false, {}, ""},
      {{"-nx"}, "x", false, {}, ""},
      {{"-n=x"}, "x", false, {}, ""},
      {{"-vn", "x"}, "x", true, {}, ""},
      {{"-vnx"}, "x", true, {}, ""},
      {{"-v", "word"}, "none", true, {"word"}, ""},  // a switch never takes the next word
      {{"--verbose=false", "a", "-", "b"}, "none", false, {"a", "-", "b"}, ""},
      {{"-v=0"}, "none", false, {}, ""},
      {{"a", "--", "-v", "--name"}, "none", false, {"a", "-v", "--name"}, ""},
      {{"--name", "-v"}, "-v", false, {}, ""},
      {{"-n"}, "none", false, {}, "flag needs an argument: 'n' in -n"},
      {{"-vn"}, "none", true, {}, "flag needs an argument: 'n' in -n"},
      {{"--name"}, "none", false, {}, "flag needs an argument: --name"},
      {{"--verbose=on"},
       "none",
       false,
       {},
       R"(invalid argument "on" for "-v, --verbose" flag: want one of 1, t, T, TRUE, true, True, 0, f, F, FALSE, false, False)"},
      {{"-v=\n"},
       "none",
       false,
       {},
       R"(invalid argument "\n" for "-v, --verbose" flag: want one of 1, t, T, TRUE, true, True, 0, f, F, FALSE, false, False)"},
      {{"--verbose=", "x"},
       "none",
       false,
       {},
       R"(invalid argument "" for "-v, --verbose" flag: want one of 1, t, T, TRUE, true, True, 0, f, F, FALSE, false, False)"},
      {{"--nam"}, "none", false, {}, "unknown flag: --nam"},
      {{"--Name=x"}, "none", false, {}, "unknown flag: --Name"},
      {{"-V"}, "none", false, {}, "unknown shorthand flag: 'V' in -V"},
      {{"---"}, "none", false, {}, "bad flag syntax: ---"},
      {{"--="}, "none", false, {}, "bad flag syntax: --="},
  };
  for (const Case& c : cases) {
    Flags flags;
    std::vector<std::string> positional;
    const sys::Status parsed = flags.set.Parse(c.words, positional);
    std::string line;
    for (const auto& w : c.words) line += "[" + w + "]";
    SCOPED_TRACE(line);
    EXPECT_EQ(parsed.error(), c.error);
    EXPECT_EQ(flags.name, c.name);
    EXPECT_EQ(flags.verbose, c.verbose);
    // After an error the contents of positional are left open, while name and verbose are checked
    // for every row.
    if (c.error.empty()) {
      EXPECT_EQ(positional, c.positional);
    }
  }
}

TEST(Flags, FirstDefinitionWinsAndUsagesLineUp) {
  Flags flags;
  bool other = false;
  cli::Flag again;
  again.name = "verbose";
  again.kind = cli::FlagKind::kSwitch;
  again.on = &other;
  // The name is already in the set, so the whole flag is ignored, unlike the next one, which loses
  // only its shorthand.
  flags.set.Add(again);
  cli::Flag taken;
  taken.name = "value";
  taken.shorthand = 'v';  // the shorthand is taken: dropped
  taken.usage = "a value";
  flags.set.Add(taken);
  EXPECT_EQ(flags.set.All().size(), 3u);
  EXPECT_EQ(flags.set.FindShorthand('v')->name, "verbose");
  // Lines are sorted by name, not by order of adding: value came last and still stands before
  // verbose. The usage column starts three spaces after the longest flag part, "--value string".
  EXPECT_EQ(flags.set.Usages(),
            "  -n, --name string    a name (default \"none\")\n"
            "      --value string   a value\n"
            "  -v, --verbose        say more\n");
}

}  // namespace
