// `vrek load` from end to end, in a real terminal: the host chooser, the
// viewer it opens, and how the process ends.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/lines.hpp"
#include "support/process.hpp"
#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_session.hpp"

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::MakeDirs;
using testing_support::PtySession;
using testing_support::TempHome;
using testing_support::TerminalGivenBack;
using testing_support::TmuxSession;
using testing_support::VrekArgv;
using testing_support::VrekEnv;
using testing_support::WriteFile;

// The three escaped bytes are the UTF-8 form of a bullet. Tests wait for this text as the sign
// that the chooser has been drawn and can take keys.
constexpr const char* kHelp = "j/k, up/down: select \xE2\x80\xA2 enter: choose \xE2\x80\xA2 q, esc: quit";
constexpr const char* kViewerHelp = "q: Quit";

// The file name is what the chooser lists, so each name passed here becomes one row.
void WriteProfile(const TempHome& home, const std::string& name) {
  WriteFile(home.HostsDir() + "/" + name,
            "{\n \"secret\": \"s\",\n \"hostname\": \"db.example\",\n \"databaseName\": \"sales\",\n"
            " \"username\": \"ann\"\n}");
}

// Whole messages are compared, so a longer line that merely contains the text is not counted. The
// cast lets callers compare with plain int literals.
int Count(const std::vector<std::string>& messages, const std::string& message) {
  return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

// The screen's lines that hold a row of the list.
std::vector<std::string> ListRows(const std::string& screen) {
  std::vector<std::string> rows;
  for (const std::string& line : testing_support::Lines(screen)) {
    // A call to rfind with position 0 is a prefix test. Both markers are four characters long,
    // which is why callers get the name with substr(4).
    if (line.rfind("[x] ", 0) == 0 || line.rfind("[ ] ", 0) == 0) rows.push_back(line);
  }
  return rows;
}

TEST(LoadE2E, ChoosingOpensTheViewerAndLeavingItEndsTheRun) {
  TempHome home;
  for (const char* name : {"alpha", "beta", "gamma"}) WriteProfile(home, name);
  TmuxSession tmux(VrekArgv({"load"}), VrekEnv(home.path()), 60, 80);
  ASSERT_TRUE(tmux.WaitForScreen(kHelp));
  std::string screen = tmux.Screen();
  EXPECT_THAT(screen, HasSubstr("choose db to load, \"l\" or enter will load your choice\n\n\n"));
  std::vector<std::string> rows = ListRows(screen);
  ASSERT_EQ(rows.size(), 3u) << screen;
  EXPECT_EQ(rows[0].substr(0, 4), "[x] ");
  std::vector<std::string> names;
  for (const std::string& row : rows) names.push_back(row.substr(4));
  // The order of the rows is left open, so the later steps use the names as read from the screen
  // and do not assume that "beta" comes second.
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("alpha", "beta", "gamma"));

  tmux.SendKeys({"Down"});
  ASSERT_TRUE(tmux.WaitForScreen("[x] " + names[1]));
  EXPECT_THAT(tmux.Screen(), HasSubstr("[ ] " + names[0]));
  // Up and down again returns to the second row, so Enter must choose names[1]. This tries the
  // letter keys as well as the arrow used above.
  tmux.SendKeys({"k", "j", "Enter"});
  ASSERT_TRUE(tmux.WaitForScreen(kViewerHelp));
  // The chooser's last frame stays above the viewer.
  screen = tmux.Screen();
  const auto chooser_row = screen.find("[x] " + names[1] + "\n");
  EXPECT_NE(chooser_row, std::string::npos) << screen;
  EXPECT_LT(chooser_row, screen.find(kViewerHelp)) << screen;

  // Taken before any key is sent, as the only evidence of scrolling is that the screen differs
  // from this copy.
  const std::string before = tmux.Screen();
  tmux.SendKeys({"j", "j", "j"});
  // The result of the wait is not checked here; if nothing changes within five seconds, the next
  // line reports it.
  tmux.WaitUntil([&](const std::string& screen) { return screen != before; }, 5s);
  EXPECT_NE(tmux.Screen(), before) << "the viewer scrolls";
  tmux.SendKeys({"q"});
  EXPECT_EQ(tmux.WaitExit(), 0);

  const std::vector<std::string> log = home.LogMessages();
  const auto started = std::find(log.begin(), log.end(), "[LOG] is test: false");
  ASSERT_NE(started, log.end()) << home.Log();
  // Searching from the start message onward proves the order of the two lines as well as their
  // presence.
  EXPECT_NE(std::find(started, log.end(), "[LOG] quitting gui"), log.end()) << home.Log();
  // Leaving through the viewer is logged differently from quitting the chooser, and the chooser's
  // farewell must not appear as well.
  EXPECT_EQ(Count(log, "[LOG] leaving vrek"), 0) << home.Log();
}

TEST(LoadE2E, QuitKeysSayFarewellAndExitZero) {
  // The second key is Escape and the third is the byte sent by Ctrl-C. All three must end in the
  // same farewell and status 0, not in death by a signal.
  for (const std::string key : {"q", "\x1b", "\x03"}) {
    TempHome home;
    WriteProfile(home, "only");
    PtySession session(VrekArgv({"load"}), VrekEnv(home.path(), {{"TERM", "dumb"}}));
    ASSERT_TRUE(session.WaitFor(kHelp));
    EXPECT_THAT(session.Output(), HasSubstr("[x] only"));
    session.Send(key);
    // The key's number is printed on failure because two of the three keys have no visible
    // character.
    EXPECT_EQ(session.Wait(), 0) << int(key[0]);
    EXPECT_THAT(session.Output(), HasSubstr("leaving vrek..."));
    EXPECT_EQ(Count(home.LogMessages(), "[LOG] leaving vrek"), 1) << home.Log();
    EXPECT_EQ(Count(home.LogMessages(), "[LOG] quitting gui"), 0) << home.Log();
    EXPECT_TRUE(TerminalGivenBack(session));
  }
}

TEST(LoadE2E, EmptyListIgnoresChoosingAndTheCountdownMoves) {
  TempHome home;
  TmuxSession tmux(VrekArgv({"load"}), VrekEnv(home.path()));
  ASSERT_TRUE(tmux.WaitForScreen("menu exits in 60 seconds"));
  // Between title and countdown there are only line breaks, which shows that an empty list draws
  // no row and no placeholder.
  EXPECT_THAT(tmux.Screen(), HasSubstr("your choice\n\n\n\nmenu exits in 60 seconds\n\n"));
  // None of these keys may end the chooser or open the viewer. Reaching 59 seconds afterwards
  // shows that it is still running.
  tmux.SendKeys({"Enter", "l", "j", "k"});
  ASSERT_TRUE(tmux.WaitForScreen("menu exits in 59 seconds", 3s));  // the tick chain is pinned in-process
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_EQ(Count(home.LogMessages(), "[LOG] leaving vrek"), 1) << home.Log();
}

TEST(LoadE2E, LongListIsWindowedAroundTheSelection) {
  TempHome home;
  // Starting at 100 gives db100 to db139, so all forty names have the same length.
  for (int i = 0; i < 40; ++i) WriteProfile(home, "db" + std::to_string(100 + i));
  TmuxSession tmux(VrekArgv({"load"}), VrekEnv(home.path()), 20, 80);
  ASSERT_TRUE(tmux.WaitForScreen(kHelp));
  EXPECT_EQ(ListRows(tmux.Screen()).size(), 13u) << tmux.Screen();
  // From the first row, 30 moves select the 31st of 40 profiles. Nine remain below it, so a
  // selection on the last visible row means the window scrolled only as far as it had to.
  tmux.SendKeys(std::vector<std::string>(30, "j"));
  // After 30 moves the selection has scrolled the window to its last row.
  std::string screen;
  tmux.WaitUntil(
      [&](const std::string& now) {
        // The last screen seen is kept outside the lambda, so the checks after the wait look at
        // the same frame that satisfied it, or at the final one if time ran out.
        screen = now;
        const std::vector<std::string> rows = ListRows(screen);
        return rows.size() == 13u && rows.back().rfind("[x] ", 0) == 0;
      },
      3s);
  const std::vector<std::string> rows = ListRows(screen);
  ASSERT_EQ(rows.size(), 13u) << screen;
  EXPECT_EQ(rows.back().substr(0, 4), "[x] ") << screen;
  // A match at offset 0 means that the list scrolls beneath the title and does not push it off the
  // screen.
  EXPECT_EQ(screen.rfind("choose db to load", 0), 0u) << "the title stays at the top:\n" << screen;
  EXPECT_THAT(screen, HasSubstr(kHelp));
  tmux.SendKeys({"q"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

TEST(LoadE2E, ControlCharactersInNamesAreShownSafelyAndTheRealNameIsRead) {
  TempHome home;
  // The name holds a line break and the terminal sequence for red text. Printed raw, it would
  // split the row and change the colour of what follows.
  WriteProfile(home, "two\nlines\x1b[31m");
  PtySession session(VrekArgv({"load"}), VrekEnv(home.path(), {{"TERM", "dumb"}}));
  ASSERT_TRUE(session.WaitFor(kHelp));
  // The control characters appear as their visible Unicode symbols, U+240A for the line feed and
  // U+241B for escape, and the carriage return right after the name shows that it stays on one
  // row.
  EXPECT_THAT(session.Output(), HasSubstr("[x] two\xE2\x90\x8Alines\xE2\x90\x9B[31m\r"));
  EXPECT_THAT(session.Output(), Not(HasSubstr("\x1b[31m")));
  session.Send("\r");
  // The viewer can open only if the profile was looked up by its real name, not by the symbols on
  // screen.
  ASSERT_TRUE(session.WaitFor(kViewerHelp));
  session.Send("q");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(Count(home.LogMessages(), "[LOG] quitting gui"), 1) << home.Log();
}

TEST(LoadE2E, AChosenProfileIsReadWhereALeadingTildeSaysHome) {
  // hosts_dir from the file or HOSTS_DIR from the environment: "~/" is the
  // home directory, so the profile listed in .vrek/hosts is read from there.
  const struct {
    std::string hosts_dir;
    std::optional<std::string> env;
  } cases[] = {{"~/.vrek/hosts", std::nullopt}, {"elsewhere", "~/.vrek/hosts"}};
  // In the second case the file says "elsewhere" but the profile lies in .vrek/hosts, so the
  // viewer opens only if HOSTS_DIR wins and its tilde is expanded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env ? "HOSTS_DIR" : "hosts_dir");
    TempHome home;
    WriteFile(home / ".vrek.yaml", "hosts_dir: " + c.hosts_dir + "\nlogs_dir: .vrek/logs\n");
    WriteProfile(home, "prod");
    PtySession session(VrekArgv({"load"}), VrekEnv(home.path(), {{"HOSTS_DIR", c.env}}));
    ASSERT_TRUE(session.WaitFor(kHelp));
    session.Send("\r");
    ASSERT_TRUE(session.WaitFor(kViewerHelp)) << home.Log();
    session.Send("q");
    EXPECT_EQ(session.Wait(), 0) << home.Log();
    // A tilde taken literally would have left a directory of that name in the home.
    EXPECT_FALSE(testing_support::Exists(home / "~"));
  }
}

TEST(LoadE2E, ChoosingADirectoryEndsWithStatusOne) {
  TempHome home;
  // The chooser lists a directory like any profile, so the failure comes only when it is read
  // after Enter.
  MakeDirs(home.HostsDir() + "/folder");
  PtySession session(VrekArgv({"load"}), VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor(kHelp));
  session.Send("\r");
  EXPECT_EQ(session.Wait(), 1);
  EXPECT_THAT(home.Log(),
              HasSubstr("[ERROR] unable to find this filepath: read " + home.HostsDir() + "/folder: is a directory\n"));
  EXPECT_TRUE(TerminalGivenBack(session));
}

TEST(LoadE2E, AProfileThatIsNoRegularFileOrTooLargeIsRefusedNotReadWithoutEnd) {
  const struct {
    std::string name;
    std::string reason;
  } cases[] = {{"fifo", "not a regular file"}, {"zero", "not a regular file"}, {"huge", "file too large"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const std::string path = home.HostsDir() + "/" + c.name;
    int writer = -1;
    if (c.name == "fifo") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      // A writer that keeps the pipe open and never writes.
      writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(writer, 0);
    } else if (c.name == "zero") {
      std::filesystem::create_symlink("/dev/zero", path);
    } else {
      // 16 * 1024 * 1024 is 16,777,216 bytes, and one more makes 16,777,217, which must be
      // refused.
      WriteFile(path, std::string(16 * 1024 * 1024 + 1, ' '));
    }
    PtySession session(VrekArgv({"load"}), VrekEnv(home.path()));
    ASSERT_TRUE(session.WaitFor(kHelp));
    session.Send("\r");
    EXPECT_EQ(session.Wait(), 1);
    EXPECT_THAT(home.Log(), HasSubstr("[ERROR] unable to find this filepath: read " + path + ": " + c.reason + "\n"));
    EXPECT_TRUE(TerminalGivenBack(session));
    // Held until the program has ended, since closing sooner would let a reader see end of file.
    if (writer >= 0) ::close(writer);
  }
}

TEST(LoadE2E, OutputThatIsNotATerminalEndsWithStatusOne) {
  TempHome home;
  WriteProfile(home, "only");
  const testing_support::ProcessResult result = testing_support::RunVrek({"load"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> log = home.LogMessages();
  // At least two messages are needed before indexing from the end. Checking the last two also
  // shows that nothing is logged after the error.
  ASSERT_GE(log.size(), 2u) << home.Log();
  EXPECT_EQ(log[log.size() - 2], "[LOG] is test: false");
  EXPECT_EQ(log.back(), "[ERROR] tea error occured");
}

TEST(LoadE2E, UntouchedChooserEndsAfterSixtyOneSeconds) {
  if (std::getenv("VREK_SLOW_TESTS") == nullptr) {
    GTEST_SKIP() << "takes a minute; set VREK_SLOW_TESTS to run it";
  }
  TempHome home;
  WriteProfile(home, "only");
  // The clock starts before the program does, so both measured times include its start-up.
  const auto start = std::chrono::steady_clock::now();
  PtySession session(VrekArgv({"load"}), VrekEnv(home.path(), {{"TERM", "dumb"}}));
  ASSERT_TRUE(session.WaitFor("menu exits in 0 seconds", 70s));
  const auto at_zero = std::chrono::steady_clock::now() - start;
  // Showing zero is not yet the end: the farewell comes one tick later. Counting from 60 down to 0
  // shows 61 values, so zero is due after about 60 seconds and the end after about 61.
  EXPECT_EQ(session.Output().find("leaving vrek..."), std::string::npos);
  ASSERT_TRUE(session.WaitFor("leaving vrek...", 5s));
  const auto at_end = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(session.Wait(), 0);
  // The lower limits allow half a second below the nominal 60 and 61 seconds, and the upper one
  // leaves two seconds for start-up and a slow machine.
  EXPECT_GE(at_zero, 59.5s);
  EXPECT_GE(at_end, 60.5s);
  EXPECT_LE(at_end, 63s);
  for (int tic = 60; tic >= 0; --tic) {
    // The words on both sides pin the number, so "in 6 seconds" is not satisfied by the line for
    // 60.
    EXPECT_THAT(session.Output(), HasSubstr("menu exits in " + std::to_string(tic) + " seconds"));
  }
  EXPECT_EQ(Count(home.LogMessages(), "[LOG] leaving vrek"), 1) << home.Log();
  EXPECT_TRUE(TerminalGivenBack(session));
}

}  // namespace
