// `vrek load` in xterm: the host chooser and the viewer it opens, moving,
// scrolling, a resize at the bottom of the window, every way out, and what
// the shell writes next.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"
#include "support/xterm_session.hpp"

namespace {

using testing_support::EmulatorOptions;
using testing_support::EmulatorScreen;
using testing_support::PlainOutputBelowFrame;
using testing_support::TempHome;
using testing_support::VrekArgv;
using testing_support::VrekEnv;
using testing_support::XtermSession;

constexpr const char* kNext = "shell-after";
constexpr const char* kHelp = "q, esc: quit";
constexpr const char* kViewerHelp = "q: Quit";

EmulatorOptions AtTheBottom() { return {.rows = 24, .cols = 80, .before = "seq 1 40", .after = "echo shell-after"}; }

// A home with three profiles, and the environment of a 256-colour terminal.
struct Hosts {
  TempHome home;
  testing_support::Environment env = VrekEnv(home.path(), {{"TERM", "xterm-256color"}});
  Hosts() {
    for (const char* name : {"alpha", "beta", "gamma"}) {
      testing_support::WriteFile(
          home.HostsDir() + "/" + name,
          "{\"secret\": \"s\", \"hostname\": \"db.example\", \"databaseName\": \"sales\", \"username\": \"ann\"}");
    }
  }
};

// The row of the chooser's selection.
int Selected(const EmulatorScreen& screen) { return screen.Find("[x] "); }

// A key that ends a screen, as xdotool names it and as a test name.
struct QuitKey {
  const char* key;
  const char* name;
};

void PrintTo(const QuitKey& key, std::ostream* out) { *out << key.name; }

std::string KeyName(const ::testing::TestParamInfo<QuitKey>& info) { return info.param.name; }

// A quit key ends the chooser with its farewell; the keys before it move the
// selection both ways.
class ChooserQuitXterm : public ::testing::TestWithParam<QuitKey> {};

TEST_P(ChooserQuitXterm, SaysFarewellAndGivesTheShellPlainRows) {
  Hosts hosts;
  XtermSession xterm(VrekArgv({"load"}), hosts.env, AtTheBottom());
  ASSERT_TRUE(xterm.WaitForText(kHelp)) << xterm.last().Text();
  const int first = Selected(xterm.last());
  ASSERT_GE(first, 0) << xterm.last().Text();
  xterm.Keys({"Down", "j"});
  ASSERT_TRUE(xterm.WaitUntil([&](const EmulatorScreen& screen) { return Selected(screen) == first + 2; }))
      << xterm.last().Text();
  xterm.Keys({"k", "Up"});
  ASSERT_TRUE(xterm.WaitUntil([&](const EmulatorScreen& screen) { return Selected(screen) == first; }))
      << xterm.last().Text();
  xterm.Keys({GetParam().key});
  EXPECT_EQ(xterm.WaitExit(), 0);
  ASSERT_TRUE(xterm.WaitForText(kNext));
  EXPECT_TRUE(PlainOutputBelowFrame(xterm.last(), "leaving vrek...", kNext));
}

INSTANTIATE_TEST_SUITE_P(Keys, ChooserQuitXterm,
                         ::testing::Values(QuitKey{"q", "q"}, QuitKey{"Escape", "Esc"}, QuitKey{"ctrl+c", "CtrlC"}),
                         KeyName);

TEST(ChooserXterm, TheListSurvivesAResizeAtTheBottom) {
  Hosts hosts;
  XtermSession xterm(VrekArgv({"load"}), hosts.env, AtTheBottom());
  ASSERT_TRUE(xterm.WaitForText(kHelp)) << xterm.last().Text();
  xterm.Keys({"j"});
  ASSERT_TRUE(xterm.Resize(20, 60)) << xterm.last().Text();
  ASSERT_TRUE(xterm.Resize(24, 80)) << xterm.last().Text();
  // The countdown redraws the list each second, so wait for one whole list.
  EXPECT_TRUE(xterm.WaitUntil([](const EmulatorScreen& screen) {
    return screen.Count("[x] ") == 1 && screen.Count("[ ] ") == 2 && screen.Count(kHelp) == 1;
  })) << xterm.last().Text();
  xterm.Keys({"q"});
  EXPECT_EQ(xterm.WaitExit(), 0);
  ASSERT_TRUE(xterm.WaitForText(kNext));
  EXPECT_TRUE(PlainOutputBelowFrame(xterm.last(), "leaving vrek...", kNext));
}

// Enter opens the viewer under the chooser's last frame; it scrolls, and each
// key that leaves it ends the run and leaves the shell plain rows.
class ViewerXterm : public ::testing::TestWithParam<QuitKey> {};

TEST_P(ViewerXterm, ScrollsThenLeavesThePlainShellBelow) {
  Hosts hosts;
  XtermSession xterm(VrekArgv({"load"}), hosts.env, AtTheBottom());
  ASSERT_TRUE(xterm.WaitForText(kHelp)) << xterm.last().Text();
  xterm.Keys({"Return"});
  ASSERT_TRUE(xterm.WaitForText(kViewerHelp)) << xterm.last().Text();
  const std::string top = xterm.last().Text();
  xterm.Keys({"j"});
  ASSERT_TRUE(xterm.WaitUntil([&](const EmulatorScreen& screen) { return screen.Text() != top; }))
      << "the viewer scrolls\n"
      << top;
  xterm.Keys({"space", "k"});
  const std::string scrolled = xterm.last().Text();
  ASSERT_TRUE(xterm.WaitUntil([&](const EmulatorScreen& screen) { return screen.Text() != scrolled; }))
      << "a page down\n"
      << scrolled;
  xterm.Keys({GetParam().key});
  EXPECT_EQ(xterm.WaitExit(), 0);
  ASSERT_TRUE(xterm.WaitForText(kNext));
  EXPECT_EQ(xterm.last().Find("leaving vrek..."), -1) << xterm.last().Text();
  EXPECT_TRUE(PlainOutputBelowFrame(xterm.last(), kViewerHelp, kNext));
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewerXterm, ::testing::Values(QuitKey{"q", "q"}, QuitKey{"ctrl+c", "CtrlC"}), KeyName);

}  // namespace
