/*
 * Drives a program through the master side of a pseudo-terminal and inspects the terminal modes it
 * leaves. Output is gathered in output_ only while WaitFor or Wait runs, so checks on it see what
 * has been read up to then. status_ stays -1 until a wait reaps the child; from then on both waits
 * return the stored status and the destructor no longer signals the pid. TerminalGivenBack joins
 * both sources, the modes of the terminal and the escape sequences in the output.
 */
#include "support/pty_session.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "support/counters.hpp"

namespace testing_support {

PtySession::PtySession(const std::vector<std::string>& argv, const Environment& env, int rows, int cols,
                       const ChildSetup& setup)
    : program_(argv.empty() ? std::string() : argv.front()) {
  // The arrays are built before the fork and point into args and vars, which live to the end of
  // the constructor.
  std::vector<std::string> args = argv;
  std::vector<std::string> vars = EnvironmentStrings(env);
  std::vector<char*> c_args = CStrings(args);
  std::vector<char*> c_vars = CStrings(vars);

  // The size is set as the terminal is made, so the program finds it from its first query and
  // needs no resize signal.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    throw std::runtime_error("forkpty failed");
  }
  if (pid_ == 0) {
    if (setup) setup();
    ::execve(c_args[0], c_args.data(), c_vars.data());
    ::_exit(127);
  }
}

PtySession::~PtySession() {
  // A wait that timed out leaves status_ at -1, so its program is ended here. After a wait that
  // succeeded the pid is free for reuse and must not be signalled.
  if (status_ < 0 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  PassOnLostCounters(program_, output_);
}

void PtySession::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // The terminal may take only part of the bytes, so the rest is offered again. On an error the
    // remainder is dropped without notice, and a test sees it only by the answer that does not
    // come.
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Takes one chunk of at most 4096 bytes and returns quietly on a timeout or a failed read; the
// callers loop. On Linux reading the master fails once the program's side is closed, so the end of
// the program is learned from waitpid instead.
void PtySession::ReadAvailable(std::chrono::milliseconds timeout) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return;
  char buffer[4096];
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<size_t>(n));
}

bool PtySession::WaitFor(const std::string& text, std::chrono::milliseconds timeout, std::size_t from) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The search covers the gathered output each time, as the text may arrive split over two reads.
  // Passing an earlier Output().size() as from keeps an older occurrence from counting.
  while (output_.find(text, from) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    ReadAvailable(std::min(left, std::chrono::milliseconds(50)));
  }
  return true;
}

int PtySession::Wait(std::chrono::milliseconds timeout) {
  if (status_ >= 0) return status_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Reading comes before each check: a program that has filled the terminal's buffer blocks in
    // its write and would never end.
    ReadAvailable(std::chrono::milliseconds(20));
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Drain what is left on the terminal.
      for (int i = 0; i < 5; ++i) ReadAvailable(std::chrono::milliseconds(10));
      // The raw status is kept because the folded one is ambiguous: exit(137) and death by SIGKILL
      // both give 137.
      wait_status_ = status;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    // The child is left running and status_ unset, so the caller may wait again.
    if (std::chrono::steady_clock::now() > deadline) return -1;
  }
}

// The program has to end with its output unread. A later Wait returns the stored status at once,
// so it does not read that output either.
int PtySession::WaitWithoutReading(std::chrono::milliseconds timeout) {
  if (status_ >= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      wait_status_ = status;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    ::usleep(5000);
  }
}

// The kernel sends SIGWINCH to the terminal's foreground process group when the size really
// changes; setting the same size again sends none.
void PtySession::Resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

::testing::AssertionResult TerminalGivenBack(const PtySession& session) {
  termios mode{};
  if (::tcgetattr(session.master_fd(), &mode) != 0) {
    return ::testing::AssertionFailure() << "tcgetattr failed";
  }
  if (!(mode.c_lflag & ICANON)) return ::testing::AssertionFailure() << "lines are not edited";
  if (!(mode.c_lflag & ECHO)) return ::testing::AssertionFailure() << "typing is not echoed";
  const std::string& out = session.Output();
  // Only what follows the last hiding counts: hide, show, hide fails although it contains a show.
  // A program that never hid the cursor fails as well, since it then gave nothing back.
  const std::size_t hidden = out.rfind("\x1b[?25l");
  if (hidden == std::string::npos) return ::testing::AssertionFailure() << "the cursor was never hidden";
  if (out.find("\x1b[?25h", hidden) == std::string::npos) {
    return ::testing::AssertionFailure() << "the cursor is still hidden";
  }
  const std::size_t marked = out.rfind("\x1b[?2004h");
  if (marked == std::string::npos) return ::testing::AssertionFailure() << "bracketed paste was never on";
  if (out.find("\x1b[?2004l", marked) == std::string::npos) {
    return ::testing::AssertionFailure() << "bracketed paste is still on";
  }
  // Autowrap is on by default, so here the l sequence is the change and the h sequence undoes it,
  // the reverse of bracketed paste.
  const std::size_t unwrapped = out.rfind("\x1b[?7l");
  if (unwrapped == std::string::npos) return ::testing::AssertionFailure() << "autowrap was never off";
  if (out.find("\x1b[?7h", unwrapped) == std::string::npos) {
    return ::testing::AssertionFailure() << "autowrap is still off";
  }
  return ::testing::AssertionSuccess();
}

termios TerminalMode(const PtySession& session) {
  termios mode{};
  ::tcgetattr(session.master_fd(), &mode);
  return mode;
}

// With no mode given to openpty the terminal gets the system's defaults, read here before any
// program has touched them.
termios FreshTerminalMode() {
  int master = -1;
  int slave = -1;
  termios mode{};
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  ::tcgetattr(slave, &mode);
  ::close(slave);
  ::close(master);
  return mode;
}

::testing::AssertionResult SameTerminalMode(const termios& expected, const termios& actual) {
  const struct {
    const char* name;
    tcflag_t expected, actual;
  } flags[] = {{"input flags", expected.c_iflag, actual.c_iflag},
               {"output flags", expected.c_oflag, actual.c_oflag},
               {"control flags", expected.c_cflag, actual.c_cflag},
               {"local flags", expected.c_lflag, actual.c_lflag}};
  for (const auto& flag : flags) {
    if (flag.expected != flag.actual) {
      std::ostringstream text;  // one stream, for the octal to hold for both numbers
      text << flag.name << " are " << std::oct << std::showbase << flag.actual << ", not " << flag.expected;
      return ::testing::AssertionFailure() << text.str();
    }
  }
  // The characters are printed as numbers below, since most of them are unprintable.
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (expected.c_cc[i] != actual.c_cc[i]) {
      return ::testing::AssertionFailure()
             << "control character " << i << " is " << int{actual.c_cc[i]} << ", not " << int{expected.c_cc[i]};
    }
  }
  return ::testing::AssertionSuccess();
}

// Only the list is built here, program path first; the program starts when a PtySession is
// constructed with it.
std::vector<std::string> VrekArgv(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {VREK_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace testing_support
