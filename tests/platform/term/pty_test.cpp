// Runs of the event loop on a real pseudo-terminal, driven through the probe
// screen program (term_probe_main.cpp).

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "support/process.hpp"
#include "support/pty_session.hpp"
#include "support/sanitizer.hpp"
#include "support/screen_model.hpp"
#include "support/syscall_failure.hpp"
#include "support/tmux_session.hpp"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::PtySession;
using testing_support::SameTerminalMode;

const testing_support::Environment kEnv = {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm-256color"}};

// The probe under a shell that records the terminal's settings before and
// after it, and its exit status.
std::vector<std::string> Wrapped(const std::string& before_probe = "", const std::string& arg = "") {
  return {"/bin/sh", "-c",
          "echo \"before=$(stty -g)\"; " + before_probe + "\"$0\" " + arg +
              "; echo \"status=$?\"; echo \"after=$(stty -g)\"",
          TERM_PROBE};
}

std::string Field(const std::string& output, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(output, match, std::regex(name + "=([^\r\n]*)"))) return "<none>";
  return match[1];
}

int ProbePid(const std::string& output) { return std::stoi(Field(output, "probe pid")); }

// The settings of the pty as the program on it has them now.
termios Mode(const PtySession& pty) {
  termios mode{};
  tcgetattr(pty.master_fd(), &mode);
  return mode;
}

// The shell saw the same terminal settings after the probe as before it,
// and the probe showed the cursor again.
void ExpectRestored(const PtySession& pty) {
  const std::string& output = pty.Output();
  EXPECT_NE(Field(output, "before"), "<none>");
  EXPECT_EQ(Field(output, "before"), Field(output, "after"));
  EXPECT_TRUE(testing_support::TerminalGivenBack(pty));
}

TEST(TerminalRun, SetsRawModeAndGivesTheTerminalBack) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  termios raw = Mode(pty);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_NE(raw.c_oflag & OPOST, 0u) << "output processing stays on";

  pty.Send("a\x03q");  // ctrl+c arrives as a key, not as a signal
  ASSERT_TRUE(pty.WaitFor("status="));
  pty.Wait();
  EXPECT_THAT(pty.Output(), HasSubstr("run ended: [a][ctrl+c][q]"));
  // View once at the start and once after each of the four updates (the
  // start size and three keys), never more.
  EXPECT_EQ(Field(pty.Output(), "views"), "5");
  EXPECT_EQ(Field(pty.Output(), "status"), "0");
  ExpectRestored(pty);
}

TEST(TerminalRun, AnEmptyLastFrameKeepsTheFrameWaitingToBeDrawn) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  // Sent at once, the keys come faster than frames are drawn; the frame with
  // all three must still reach the terminal before the run ends.
  pty.Send("abcv");
  ASSERT_TRUE(pty.WaitFor("status="));
  const std::string& out = pty.Output();
  size_t drawn = out.find("[a][b][c]");
  ASSERT_NE(drawn, std::string::npos);
  EXPECT_LT(drawn, out.find("run ended"));
}

TEST(TerminalRun, DeliversKeysTicksAndSizes) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  // A lone ESC after its wait, ESC with a character as Alt, a sequence as one key.
  pty.Send("\x1b");
  ASSERT_TRUE(pty.WaitFor("[esc]"));
  pty.Send("\x1bx\x1b[1;3A\xc3\xa9");
  ASSERT_TRUE(pty.WaitFor("[alt+x][alt+up][\xc3\xa9]"));
  pty.Send("b");
  EXPECT_TRUE(pty.WaitFor("tasks=1"));
  EXPECT_TRUE(pty.WaitFor("ticks=3"));
  pty.Resize(30, 100);
  EXPECT_TRUE(pty.WaitFor("size=100x30"));
  pty.Send("q");
  ASSERT_TRUE(pty.WaitFor("after="));
  EXPECT_THAT(pty.Output(), HasSubstr("run ended: [esc][alt+x][alt+up][\xc3\xa9][b][q]"));
}

TEST(TerminalRun, NestedRunTakesTheKeyboardAndHandsItBack) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  pty.Send("n");
  ASSERT_TRUE(pty.WaitFor("inner keys: "));
  pty.Send("ab");
  ASSERT_TRUE(pty.WaitFor("inner keys: [a][b]"));
  termios inner = Mode(pty);
  EXPECT_EQ(inner.c_lflag & (ECHO | ICANON), 0u);
  pty.Send("q");
  ASSERT_TRUE(pty.WaitFor("(inner done:[a][b][q])"));
  // Back in the outer run, still in raw mode.
  EXPECT_EQ(Mode(pty).c_lflag & (ECHO | ICANON), 0u);
  pty.Send("zq");
  ASSERT_TRUE(pty.WaitFor("after="));
  EXPECT_THAT(pty.Output(), HasSubstr("run ended: [n](inner done:[a][b][q])[z][q]"));
  ExpectRestored(pty);
}

TEST(TerminalRun, KeysTypedAheadOfANestedRunGoToIt) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  pty.Send("nabq");
  ASSERT_TRUE(pty.WaitFor("(inner done:[a][b][q])"));
  pty.Send("q");
  ASSERT_TRUE(pty.WaitFor("after="));
  EXPECT_THAT(pty.Output(), HasSubstr("run ended: [n](inner done:[a][b][q])[q]"));
}

TEST(TerminalRun, AFailingStepIsCaughtAndTheTerminalRestored) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  pty.Send("x");
  ASSERT_TRUE(pty.WaitFor("after="));
  EXPECT_THAT(pty.Output(), HasSubstr("caught a failure, restoring the terminal: probe step failed\r\n"));
  // The run returned as after a quit: no error, the state before the failing step.
  EXPECT_THAT(pty.Output(), HasSubstr("run ended: \r\n"));
  EXPECT_EQ(Field(pty.Output(), "status"), "0");
  ExpectRestored(pty);
}

TEST(TerminalRun, AFatalErrorRestoresTheTerminal) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  pty.Send("n");  // from inside a nested run: the outermost mode comes back
  ASSERT_TRUE(pty.WaitFor("inner keys: "));
  pty.Send("q");
  ASSERT_TRUE(pty.WaitFor("inner done"));
  pty.Send("f");
  ASSERT_TRUE(pty.WaitFor("after="));
  EXPECT_THAT(pty.Output(), HasSubstr("probe fatal"));
  EXPECT_EQ(Field(pty.Output(), "status"), "1");
  ExpectRestored(pty);
}

TEST(TerminalRun, LeavingWithoutUnwindingRestoresTheTerminal) {
  {
    PtySession pty(Wrapped(), kEnv);
    ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
    pty.Send("e");  // exit() from inside a step
    ASSERT_TRUE(pty.WaitFor("after="));
    EXPECT_EQ(Field(pty.Output(), "status"), "3");
    ExpectRestored(pty);
  }
  {
    PtySession pty(Wrapped("", "no-catch"), kEnv);
    ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
    pty.Send("x");  // an exception that nobody catches
    ASSERT_TRUE(pty.WaitFor("after="));
    EXPECT_EQ(Field(pty.Output(), "status"), std::to_string(128 + SIGABRT));
    ExpectRestored(pty);
  }
}

// A mode that cannot be put back at the end is said on standard error, and
// the process does not end as if all were well: at the end of the run, and
// on the way out through exit() (which then ends with 1 whatever its own
// status) or a fatal error.
TEST(TerminalRun, AFailedRestoreIsToldAndEndsWithStatusOne) {
  for (const auto& [keys, status] : {std::pair{"q", "1"}, std::pair{"e", "1"}, std::pair{"f", "1"}}) {
    SCOPED_TRACE(keys);
    PtySession pty(Wrapped("", "restore-fails"), kEnv);
    ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
    pty.Send(keys);
    ASSERT_TRUE(pty.WaitFor("status="));
    EXPECT_THAT(pty.Output(), testing::ContainsRegex("[0-9:/ ]+ restore terminal mode: input/output error\r\n"));
    EXPECT_EQ(Field(pty.Output(), "status"), status);
  }
}

TEST(TerminalRun, BackgroundWorkStillRunningDoesNotHoldUpTheEnd) {
  // Each way out with a task that takes a minute: the end of the run, and
  // exit() from a step. Neither waits for it (Wait gives up long before).
  for (const auto& [keys, status] : {std::pair{"wq", 0}, std::pair{"we", 3}}) {
    PtySession pty({TERM_PROBE}, kEnv);
    ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
    pty.Send(keys);
    EXPECT_EQ(pty.Wait(), status) << keys;
    EXPECT_TRUE(testing_support::TerminalGivenBack(pty)) << keys;
  }
}

// With no timer and no key to come, only the wake-up pipe tells the run
// that a background task has finished: its message is handled and drawn all
// the same.
TEST(TerminalRun, AFinishedTaskWakesARunThatWaitsForNothingElse) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  pty.Send("k");
  ASSERT_TRUE(pty.WaitFor("keys: [k]"));
  EXPECT_TRUE(pty.WaitFor("tasks=1", std::chrono::seconds(20)));
  pty.Send("q");
  ASSERT_TRUE(pty.WaitFor("after="));
  EXPECT_THAT(pty.Output(), HasSubstr("run ended: [k][q]"));
}

TEST(TerminalRun, EndingSignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    PtySession pty(Wrapped(), kEnv);
    ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
    ::kill(ProbePid(pty.Output()), sig);
    ASSERT_TRUE(pty.WaitFor("after=")) << sig;
    EXPECT_EQ(Field(pty.Output(), "status"), std::to_string(128 + sig));
    ExpectRestored(pty);
  }
}

// Under nohup a hang-up is ignored, and stays so for the run.
TEST(TerminalRun, ASignalIgnoredFromTheStartStaysIgnored) {
  PtySession pty(Wrapped("trap '' HUP; "), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  ::kill(ProbePid(pty.Output()), SIGHUP);
  pty.Send("a");
  ASSERT_TRUE(pty.WaitFor("keys: [a]"));
  pty.Send("q");
  ASSERT_TRUE(pty.WaitFor("after="));
  EXPECT_EQ(Field(pty.Output(), "status"), "0");
  ExpectRestored(pty);
}

// Whether the thread `pid` has `sig` blocked now.
bool Blocks(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
  }
  return false;
}

// Other ending signals that come while the first one gives the terminal back
// neither cut that short nor give it back again: the process dies of the
// first once the terminal is back, which shows the cursor once.
TEST(TerminalRun, SignalsDuringTheGivingBackWaitForIt) {
  PtySession pty({TERM_PROBE}, kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  // The terminal stops taking output, so the handler's first write waits.
  const int terminal = ::open(::ptsname(pty.master_fd()), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::tcflow(terminal, TCOOFF), 0);
  ::kill(pty.pid(), SIGTERM);
  // The handler runs once its signal is blocked.
  for (int i = 0; i < 500 && !Blocks(pty.pid(), SIGTERM); ++i) usleep(2000);
  ASSERT_TRUE(Blocks(pty.pid(), SIGTERM));
  for (int sig : {SIGHUP, SIGINT, SIGUSR1, SIGTERM}) ::kill(pty.pid(), sig);
  ASSERT_EQ(::tcflow(terminal, TCOON), 0);
  ::close(terminal);

  ASSERT_NE(pty.Wait(), -1);
  EXPECT_TRUE(WIFSIGNALED(pty.wait_status()) && WTERMSIG(pty.wait_status()) == SIGTERM) << pty.wait_status();
  EXPECT_TRUE(testing_support::TerminalGivenBack(pty));
  const std::string& out = pty.Output();
  const size_t shown = out.find("\x1b[?25h", out.rfind("\x1b[?25l"));
  EXPECT_EQ(out.find("\x1b[?25h", shown + 1), std::string::npos) << "given back twice";
}

// The handler runs on a stack of its own when the program's is used up. A
// sanitizer's own handler then reports the overflow, after the terminal is
// given back, and ends the process its way.
TEST(TerminalRun, AStackOverflowStillGivesTheTerminalBack) {
  // On the screens' own thread, and in a background task's.
  for (const char* key : {"o", "O"}) {
    SCOPED_TRACE(key);
    PtySession pty(Wrapped(), kEnv);
    ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
    pty.Send(key);
    ASSERT_TRUE(pty.WaitFor("after=", std::chrono::seconds(20)));
    if (!testing_support::kSanitized) {
      EXPECT_EQ(Field(pty.Output(), "status"), std::to_string(128 + SIGSEGV));
    }
    EXPECT_NE(Field(pty.Output(), "status"), "0");
    ExpectRestored(pty);
  }
}

// Without its wake-up pipe a run would never hear of a resize or a finished
// task: it ends with an error before it changes the terminal.
TEST(TerminalRun, NoWakeUpPipeIsAnError) {
  // The run's pipe (non-blocking, closed on exec) is refused as where every
  // descriptor is taken; any other pipe is made, such as the one the
  // sanitizer's check of a dynamic type makes to test that memory can be read.
  const bool filter = testing_support::CanFailSystemCalls();
  if (!filter && testing_support::kSanitized) {
    GTEST_SKIP() << "no seccomp filter here, and a descriptor limit would fail the sanitizer's type check first";
  }
  const auto no_wake_up_pipe = [filter] {
    if (filter) {
      testing_support::FailSystemCall(__NR_pipe2, 1, O_NONBLOCK | O_CLOEXEC, EMFILE);
      return;
    }
    // Room for one descriptor beside the standard three, where a pipe needs two.
    ::close_range(3, ~0U, 0);
    rlimit four{};
    ::getrlimit(RLIMIT_NOFILE, &four);
    four.rlim_cur = 4;
    ::setrlimit(RLIMIT_NOFILE, &four);
  };
  PtySession pty({TERM_PROBE}, kEnv, 24, 80, no_wake_up_pipe);
  EXPECT_EQ(pty.Wait(), 1);
  EXPECT_THAT(pty.Output(), HasSubstr("run error: make wake-up pipe: too many open files"));
  EXPECT_THAT(pty.Output(), Not(HasSubstr("\x1b")));  // nothing was drawn or changed
  EXPECT_TRUE(SameTerminalMode(testing_support::FreshTerminalMode(), Mode(pty)));
}

TEST(TerminalRun, AnEndingSignalWhileAFrameIsHeldUpLeavesTheShellAFreshRow) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  // Nothing reads the terminal meanwhile: the write of the frame, larger than
  // the terminal's buffer, is held up when the signal comes.
  pty.Send("B");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(ProbePid(pty.Output()), SIGTERM);
  ASSERT_TRUE(pty.WaitFor("after="));
  // Taller than the pty, so that what scrolled off its top stays in sight.
  testing_support::ScreenModel screen(80, 200);
  screen.Apply(pty.Output());
  const std::vector<std::string> rows = screen.Rows();
  int frame_end = -1;
  int status = -1;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    if (rows[row].starts_with("row ") || rows[row].starts_with("keys: ")) frame_end = row;
    if (rows[row].find("status=") != std::string::npos) status = row;
  }
  ASSERT_GE(status, 0) << pty.Output().substr(pty.Output().size() - 400);
  EXPECT_GT(status, frame_end);
  EXPECT_EQ(rows[status], "status=143");
  // The last row the terminal got some of is still there, not written over.
  const std::string& out = pty.Output();
  const size_t last_row = out.rfind("row ");
  ASSERT_NE(last_row, std::string::npos);
  const std::string last_text = out.substr(last_row, out.find('\x1b', last_row) - last_row);
  EXPECT_NE(std::find(rows.begin(), rows.end(), last_text), rows.end()) << last_text;
  // And no colour of the frame is left on for the shell.
  EXPECT_EQ(screen.attributes(), "");
}

TEST(TerminalRun, AFailedFrameWriteEndsTheRunWithAnError) {
  // The frames go to a second pty, whose other end then goes away: keys still
  // come, but no frame can be written any more.
  int frames_master = -1;
  int frames_slave = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ASSERT_EQ(::openpty(&frames_master, &frames_slave, nullptr, nullptr, &size), 0);
  PtySession pty({"/bin/sh", "-c",
                  "echo \"before=$(stty -g)\"; \"$0\" >&3; echo \"status=$?\"; echo \"after=$(stty -g)\"", TERM_PROBE},
                 kEnv, 24, 80, [frames_master, frames_slave] {
                   ::close(frames_master);
                   ::dup2(frames_slave, 3);
                 });
  ::close(frames_slave);
  std::string frames;
  for (int i = 0; i < 100 && frames.find("probe size=80x24") == std::string::npos; ++i) {
    pollfd fd{frames_master, POLLIN, 0};
    char buffer[4096];
    if (::poll(&fd, 1, 100) > 0) {
      const ssize_t n = ::read(frames_master, buffer, sizeof buffer);
      if (n > 0) frames.append(buffer, static_cast<size_t>(n));
    }
  }
  ASSERT_NE(frames.find("probe size=80x24"), std::string::npos) << frames;
  ::close(frames_master);
  pty.Send("a");
  ASSERT_TRUE(pty.WaitFor("after=")) << pty.Output();
  EXPECT_EQ(Field(pty.Output(), "status"), "1");
  EXPECT_EQ(Field(pty.Output(), "before"), Field(pty.Output(), "after"));
}

TEST(TerminalRun, AStopGivesTheTerminalBackAndAContinueTakesItAgain) {
  // A shell with job control runs the probe as its foreground job, so that a
  // stop really stops it; after one line the shell continues it with fg.
  PtySession pty({"/bin/sh", "-c",
                  "echo \"before=$(stty -g)\"; set -m; \"$0\"; echo \"stopped=$?\"; read go; fg; "
                  "echo \"status=$?\"; echo \"after=$(stty -g)\"",
                  TERM_PROBE},
                 kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  const termios running = Mode(pty);
  ::kill(ProbePid(pty.Output()), SIGTSTP);
  ASSERT_TRUE(pty.WaitFor("stopped=" + std::to_string(128 + SIGTSTP)));
  EXPECT_TRUE(testing_support::TerminalGivenBack(pty));

  size_t stopped = pty.Output().size();
  pty.Send("\n");
  // Drawn afresh below what the shell wrote, not over it.
  ASSERT_TRUE(pty.WaitFor("\x1b[?25l\r\x1b[Kprobe size=80x24", std::chrono::seconds(10), stopped));
  EXPECT_NE(pty.Output().find("\x1b[?2004h", stopped), std::string::npos) << "bracketed paste is on again";
  for (int i = 0; i < 100 && (Mode(pty).c_lflag & ECHO) != 0; ++i) usleep(20000);
  EXPECT_EQ(Mode(pty).c_lflag & (ECHO | ICANON), 0u);
  // The whole mode of before the stop, not only the two flags.
  EXPECT_TRUE(SameTerminalMode(running, Mode(pty)));
  pty.Send("q");
  ASSERT_TRUE(pty.WaitFor("after="));
  EXPECT_EQ(Field(pty.Output(), "status"), "0");
  ExpectRestored(pty);
}

// The program as its terminal's own: its process group has no shell to
// continue it, so the kernel discards a stop, and a continue comes with no
// stop before it.
TEST(TerminalRun, AStopThatCannotStopAndALoneContinueKeepTheScreenWorking) {
  PtySession pty({TERM_PROBE}, kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  const termios running = Mode(pty);
  // The frame (two lines and the empty one after its last line break) is
  // redrawn over itself: up to its first line, cleared, drawn again.
  const std::string in_place = "\x1b[2A\r\x1b[J\r\x1b[Kprobe size=80x24";
  for (int sig : {SIGTSTP, SIGCONT}) {
    size_t before = pty.Output().size();
    ::kill(pty.pid(), sig);
    ASSERT_TRUE(pty.WaitFor(in_place, std::chrono::seconds(10), before)) << sig;
    EXPECT_EQ(Mode(pty).c_lflag & (ECHO | ICANON), 0u) << sig;
    EXPECT_TRUE(SameTerminalMode(running, Mode(pty))) << sig;
    // A key arrives at once, unechoed.
    pty.Send(sig == SIGTSTP ? "a" : "b");
    ASSERT_TRUE(pty.WaitFor(sig == SIGTSTP ? "keys: [a]" : "keys: [a][b]", std::chrono::seconds(10), before)) << sig;
  }
  pty.Send("q");
  EXPECT_EQ(pty.Wait(), 0);
  EXPECT_TRUE(testing_support::TerminalGivenBack(pty));
}

TEST(TerminalRun, AFrameWaitingForItsSlotIsNotDrawnAfterAFatalLine) {
  PtySession pty(Wrapped(), kEnv);
  ASSERT_TRUE(pty.WaitFor("probe size=80x24"));
  // Sent at once, "b" comes within the frame slot of "a": its frame is
  // still waiting when "f" ends the process.
  pty.Send("abf");
  ASSERT_TRUE(pty.WaitFor("after="));
  const std::string& out = pty.Output();
  size_t fatal = out.find("probe fatal");
  ASSERT_NE(fatal, std::string::npos);
  EXPECT_EQ(out.find("keys: ", fatal), std::string::npos) << out.substr(fatal);
  EXPECT_EQ(Field(out, "status"), "1");
  ExpectRestored(pty);
}

TEST(TerminalRun, StandardOutputNotATerminalIsAnError) {
  testing_support::ProcessResult result = testing_support::RunProcess({TERM_PROBE}, kEnv, "q");
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.out, HasSubstr("run error: read terminal size: inappropriate ioctl for device"));
  EXPECT_THAT(result.out, Not(HasSubstr("\x1b")));  // nothing was drawn or changed
}

TEST(TerminalRun, KeysFromAPipeComeWithoutAModeChange) {
  {
    PtySession pty(Wrapped("printf 'abq' | "), kEnv);
    ASSERT_TRUE(pty.WaitFor("after="));
    EXPECT_THAT(pty.Output(), HasSubstr("run ended: [a][b][q]"));
    ExpectRestored(pty);
  }
  {
    // The end of the input ends the run with an error.
    PtySession pty(Wrapped("printf 'ab' | "), kEnv);
    ASSERT_TRUE(pty.WaitFor("after="));
    EXPECT_THAT(pty.Output(), HasSubstr("run error: read input: end of file"));
    EXPECT_EQ(Field(pty.Output(), "status"), "1");
  }
  {
    // A byte that is not UTF-8 is a U+FFFD key, not the end of the run.
    PtySession pty(Wrapped("printf 'a\\377q' | "), kEnv);
    ASSERT_TRUE(pty.WaitFor("after="));
    EXPECT_THAT(pty.Output(), HasSubstr("run ended: [a][\xef\xbf\xbd][q]"));
  }
}

// What a person sees: frames drawn in place, a notice printed below the frame
// with later frames below it, the nested screen below the outer one.
TEST(TerminalScreen, DrawsInPlaceAndBelowNoticesAndNestedRuns) {
  testing_support::TmuxSession tmux({TERM_PROBE}, kEnv);
  ASSERT_TRUE(tmux.WaitForScreen("probe size=80x24"));
  tmux.Type("ac");
  ASSERT_TRUE(tmux.WaitForScreen("keys: [a][c]"));
  tmux.Type("p");
  ASSERT_TRUE(tmux.WaitForScreen("keys: [a][c][p]"));
  tmux.Type("n");
  ASSERT_TRUE(tmux.WaitForScreen("inner keys:"));
  tmux.Type("kq");
  ASSERT_TRUE(tmux.WaitForScreen("(inner done:[k][q])"));
  tmux.Type("q");
  ASSERT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  std::string screen = tmux.Screen();
  const std::string expected =
      "probe size=80x24 ticks=0\n"
      "keys: [a][c]\n"
      "a printed notice\n"
      "probe size=80x24 ticks=0\n"
      "keys: [a][c][p]\n"
      "inner keys: [k][q]\n"
      "probe size=80x24 ticks=0\n"
      "keys: [a][c][p][n](inner done:[k][q])[q]\n"
      "run ended: [a][c][p][n](inner done:[k][q])[q]\n";
  EXPECT_THAT(screen, HasSubstr(expected)) << screen;
}

// As a terminal's own program (tmux runs it so), a stop the kernel discards
// and a continue with no stop leave one frame on the screen, still answering keys.
TEST(TerminalScreen, StopsAndContinuesLeaveOneFrame) {
  testing_support::TmuxSession tmux({TERM_PROBE}, kEnv);
  ASSERT_TRUE(tmux.WaitForScreen("probe size=80x24"));
  const int pid = ProbePid(tmux.Screen());
  ::kill(pid, SIGTSTP);
  tmux.Type("a");
  ASSERT_TRUE(tmux.WaitForScreen("keys: [a]")) << tmux.Screen();
  ::kill(pid, SIGCONT);
  ::kill(pid, SIGCONT);
  tmux.Type("b");
  ASSERT_TRUE(tmux.WaitForScreen("keys: [a][b]")) << tmux.Screen();
  std::string screen = tmux.Screen();
  EXPECT_EQ(screen.find("probe size"), screen.rfind("probe size")) << screen;
  tmux.Type("q");
  EXPECT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
}

// A frame's last change may leave the cursor inside it; a signal that ends
// the process still leaves it below the frame for the shell.
TEST(TerminalScreen, AnEndingSignalLeavesTheCursorBelowTheFrame) {
  testing_support::TmuxSession tmux(Wrapped(), kEnv);
  ASSERT_TRUE(tmux.WaitForScreen("probe size=80x24"));
  tmux.Type("t");  // the ticks redraw the first line last
  ASSERT_TRUE(tmux.WaitForScreen("ticks=3"));
  ::kill(ProbePid(tmux.Screen()), SIGTERM);
  ASSERT_TRUE(tmux.WaitForScreen("after="));
  EXPECT_THAT(tmux.Screen(), HasSubstr("probe size=80x24 ticks=3\nkeys: [t]\nTerminated\nstatus=143\n"))
      << tmux.Screen();
}

}  // namespace
