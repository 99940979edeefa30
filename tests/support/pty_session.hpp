#pragma once
// Runs a program on a fresh pseudo-terminal, as a person at a terminal would.

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace testing_support {

class PtySession {
 public:
  // Starts argv[0] (a path) with exactly `env`, on a pty of rows x cols that
  // is its controlling terminal and its standard input, output and error;
  // `setup` runs in the child just before the program starts.
  PtySession(const std::vector<std::string>& argv, const Environment& env, int rows = 24, int cols = 80,
             const ChildSetup& setup = {});
  // Kills the program if it still runs; passes on what it said of counters
  // it could not write (support/counters.hpp).
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(const std::string& bytes);
  // Reads until everything written past its first `from` bytes contains
  // `text`; false on timeout.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10),
               std::size_t from = 0);
  // Waits for the program to end and returns its status (128 + signal), or -1
  // on timeout. Reads the remaining output.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // As Wait, but reads nothing: what the program wrote stays in the
  // terminal's buffer, as on a terminal that nobody reads.
  int WaitWithoutReading(std::chrono::milliseconds timeout);
  // Everything the program wrote to the terminal so far.
  const std::string& Output() const { return output_; }
  // The wait status as waitpid gave it, once Wait has seen the end; else -1.
  int wait_status() const { return wait_status_; }
  void Resize(int rows, int cols);
  pid_t pid() const { return pid_; }
  int master_fd() const { return master_; }

 private:
  void ReadAvailable(std::chrono::milliseconds timeout);

  std::string program_;
  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  int wait_status_ = -1;
  std::string output_;
};

// Whether the program gave its terminal back in the ordinary mode: lines
// edited and echoed, and the cursor shown again after the last time it was
// hidden, bracketed paste off again after the last time it was on, and
// autowrap on again after the last time it was off.
::testing::AssertionResult TerminalGivenBack(const PtySession& session);

// The mode the terminal of `session` has now.
termios TerminalMode(const PtySession& session);
// The mode a new pseudo-terminal starts in: what a program on it found.
termios FreshTerminalMode();
// Whether two modes agree in everything a program may set: the input, output,
// control and local flags (the character size among them), and every control
// character, VMIN and VTIME included.
::testing::AssertionResult SameTerminalMode(const termios& expected, const termios& actual);

// Runs the built vrek with `args` on a pty.
std::vector<std::string> VrekArgv(const std::vector<std::string>& args);

}  // namespace testing_support
