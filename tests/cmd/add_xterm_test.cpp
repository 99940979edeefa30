// `vrek add` and its rename dialog in xterm: typing, moving, a resize while
// the form stands at the bottom of the window, every way out, and what the
// shell writes next.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"
#include "support/xterm_session.hpp"

namespace {

using testing_support::EmulatorOptions;
using testing_support::Exists;
using testing_support::PlainOutputBelowFrame;
using testing_support::ReadFile;
using testing_support::TempHome;
using testing_support::VrekArgv;
using testing_support::VrekEnv;
using testing_support::XtermSession;

constexpr const char* kNext = "shell-after";

// Forty lines first, so the form starts on the window's last rows and its
// drawing scrolls the window.
EmulatorOptions AtTheBottom() { return {.rows = 24, .cols = 80, .before = "seq 1 40", .after = "echo shell-after"}; }

testing_support::Environment Env(const TempHome& home) { return VrekEnv(home.path(), {{"TERM", "xterm-256color"}}); }

TEST(AddXterm, TypingAndMovingThenSubmittingWritesTheProfile) {
  TempHome home;
  XtermSession xterm(VrekArgv({"add"}), Env(home), AtTheBottom());
  ASSERT_TRUE(xterm.WaitForText("[ Submit ]")) << xterm.last().Text();
  xterm.Type("prod");
  xterm.Keys({"Tab"});
  xterm.Type("db.example");
  xterm.Keys({"Down"});
  xterm.Type("sales");
  // Back up one input and down again: the focus moves both ways.
  xterm.Keys({"shift+Tab", "Tab", "Return"});
  xterm.Type("ann");
  xterm.Keys({"Tab"});
  xterm.Type("s3cret");
  ASSERT_TRUE(xterm.WaitForText("> ann")) << xterm.last().Text();
  xterm.Keys({"Return", "Up", "Down", "Return"});
  EXPECT_EQ(xterm.WaitExit(), 0);
  EXPECT_EQ(ReadFile(home.HostsDir() + "/prod"),
            "{\n \"secret\": \"s3cret\",\n \"hostname\": \"db.example\",\n \"databaseName\": \"sales\",\n"
            " \"username\": \"ann\"\n}");
  ASSERT_TRUE(xterm.WaitForText(kNext));
  EXPECT_EQ(xterm.last().Find("s3cret"), -1) << "the secret is never shown\n" << xterm.last().Text();
  EXPECT_TRUE(PlainOutputBelowFrame(xterm.last(), "[ Submit ]", kNext));
  EXPECT_EQ(xterm.last().Count("> prod"), 1) << xterm.last().Text();
}

TEST(AddXterm, APasteOfSeveralLinesStaysInTheFirstInputAndSavesNothing) {
  TempHome home;
  XtermSession xterm(VrekArgv({"add"}), Env(home),
                     {.rows = 24,
                      .cols = 80,
                      .before = testing_support::SetSelectionCommand("pasted-name\nhost\ndb\nuser\nsecret\nx\ny\n"),
                      .after = "echo shell-after"});
  ASSERT_TRUE(xterm.WaitForText("[ Submit ]")) << xterm.last().Text();
  xterm.PasteSelection();
  // Each line break would have been Enter: five inputs filled and submitted.
  ASSERT_TRUE(xterm.WaitForText("> pasted-namehostdbusersecretxy")) << xterm.last().Text();
  xterm.Type("!");
  ASSERT_TRUE(xterm.WaitForText("> pasted-namehostdbusersecretxy!")) << "the form is still running";
  xterm.Keys({"ctrl+c"});
  EXPECT_EQ(xterm.WaitExit(), 0);
  EXPECT_EQ(testing_support::Entries(home.HostsDir()), 0u);
}

TEST(AddXterm, TheFrameSurvivesAResizeAndCtrlCLeavesItOnce) {
  TempHome home;
  XtermSession xterm(VrekArgv({"add"}), Env(home), AtTheBottom());
  ASSERT_TRUE(xterm.WaitForText("[ Submit ]")) << xterm.last().Text();
  xterm.Type("name");
  xterm.Keys({"Tab"});
  xterm.Type("host");
  ASSERT_TRUE(xterm.WaitForText("> host")) << xterm.last().Text();
  ASSERT_TRUE(xterm.Resize(20, 60)) << xterm.last().Text();
  ASSERT_TRUE(xterm.Resize(24, 80)) << xterm.last().Text();
  xterm.Keys({"ctrl+c"});
  EXPECT_EQ(xterm.WaitExit(), 0);
  EXPECT_EQ(testing_support::Entries(home.HostsDir()), 0u);
  ASSERT_TRUE(xterm.WaitForText(kNext));
  const testing_support::EmulatorScreen& screen = xterm.last();
  // Every row of the frame, each once, in order, and the shell below.
  int row = -1;
  for (const std::string frame_row :
       {"> name", "> host", "> database name on host", "> username", "> secret", "[ Submit ]"}) {
    EXPECT_EQ(screen.Count(frame_row), 1) << frame_row << " in\n" << screen.Text();
    const int found = screen.Find(frame_row);
    EXPECT_GT(found, row) << frame_row << " in\n" << screen.Text();
    row = found;
  }
  EXPECT_TRUE(PlainOutputBelowFrame(screen, "[ Submit ]", kNext));
}

// The rename dialog: every key that ends it writes the profile under the
// typed name, and leaves its frame once above the shell's next output.
struct DialogRoad {
  const char* name;
  std::vector<std::string> keys;
};

void PrintTo(const DialogRoad& road, std::ostream* out) { *out << road.name; }

class RenameDialogXterm : public ::testing::TestWithParam<DialogRoad> {};

TEST_P(RenameDialogXterm, EndsWritingTheNewName) {
  TempHome home;
  testing_support::WriteFile(home.HostsDir() + "/old", "keep");
  XtermSession xterm(VrekArgv({"add"}), Env(home), AtTheBottom());
  ASSERT_TRUE(xterm.WaitForText("[ Submit ]")) << xterm.last().Text();
  xterm.Type("old");
  xterm.Keys({"Up", "Return"});
  ASSERT_TRUE(xterm.WaitForText("rename your file please")) << xterm.last().Text();
  xterm.Type("new");
  ASSERT_TRUE(xterm.WaitForText("> new")) << xterm.last().Text();
  xterm.Keys(GetParam().keys);
  EXPECT_EQ(xterm.WaitExit(), 0);
  EXPECT_EQ(ReadFile(home.HostsDir() + "/old"), "keep");
  EXPECT_TRUE(Exists(home.HostsDir() + "/new"));
  ASSERT_TRUE(xterm.WaitForText(kNext));
  const testing_support::EmulatorScreen& screen = xterm.last();
  EXPECT_EQ(screen.Count("duplicate config name"), 1) << screen.Text();
  EXPECT_LT(screen.Find("[ Submit ]"), screen.Find("rename your file please")) << screen.Text();
  EXPECT_TRUE(PlainOutputBelowFrame(screen, "rename your file please", kNext));
}

INSTANTIATE_TEST_SUITE_P(Roads, RenameDialogXterm,
                         ::testing::Values(DialogRoad{"Enter", {"Return"}}, DialogRoad{"Esc", {"Escape"}},
                                           DialogRoad{"CtrlC", {"ctrl+c"}}, DialogRoad{"AltEnter", {"alt+Return"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
