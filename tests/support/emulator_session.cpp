/*
 * Wraps the program under test in a shell script and waits on what the screen and that script
 * show. Screen() keeps each reading in last_, so a failed wait can still be explained, and
 * WaitExit relies on the file that Script leaves in dir_.
 */
#include "support/emulator_session.hpp"

#include <cctype>

#include "support/poll.hpp"

namespace testing_support {

std::string EmulatorSession::Script(const EmulatorOptions& options) const {
  // $? is saved before `after` runs, which would overwrite it. The rename makes exit-status appear
  // complete, since WaitExit takes its mere existence as the end.
  return options.before + "\n\"$0\" \"$@\"\ns=$?\n" + options.after + "\necho $s > " +
         ShellQuote(dir_ / "exit-status.part") + " && mv " + ShellQuote(dir_ / "exit-status.part") + " " +
         ShellQuote(dir_ / "exit-status") + "\n";
}

EmulatorScreen EmulatorSession::Screen() {
  last_ = ReadScreen();
  return last_;
}

bool EmulatorSession::WaitUntil(const std::function<bool(const EmulatorScreen& screen)>& done,
                                std::chrono::milliseconds timeout) {
  return PollUntil([&] { return done(Screen()); }, timeout);
}

bool EmulatorSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitUntil([&](const EmulatorScreen& screen) { return screen.Find(text) >= 0; }, timeout);
}

int EmulatorSession::WaitExit(std::chrono::milliseconds timeout) {
  const std::string path = dir_ / "exit-status";
  bool running = true;
  const auto ended = [&] {
    if (Exists(path)) return true;
    running = Running();
    return !running;
  };
  if (!PollUntil(ended, timeout) || !running) return -1;
  const std::string status = ReadFile(path);
  // Text that does not start with a digit gives -1 here, as std::stoi would throw on it.
  return status.empty() || !std::isdigit(static_cast<unsigned char>(status[0])) ? -1 : std::stoi(status);
}

}  // namespace testing_support
