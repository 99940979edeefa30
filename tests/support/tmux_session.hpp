#pragma once
// Runs a program in a detached tmux pane of its own server, to type keys at it
// and read the screen as a person sees it.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

class TmuxSession {
 public:
  TmuxSession(const std::vector<std::string>& argv, const Environment& env, int rows = 24, int cols = 80);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names, each one key: "Down", "Enter", "C-c", "Escape", "q".
  void SendKeys(const std::vector<std::string>& keys);
  // Text typed literally.
  void Type(const std::string& text);
  // `text` pasted as tmux pastes a buffer: its line feeds as carriage
  // returns, between the bracketed paste marks when the program asked for them.
  void Paste(const std::string& text);
  // The visible screen, one line per row, trailing blanks cut.
  std::string Screen();
  // The visible screen with its attributes, as SGR sequences where they change.
  std::string StyledScreen();
  // Waits until `done` holds for the screen; false on timeout.
  bool WaitUntil(const std::function<bool(const std::string& screen)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // As WaitUntil, over StyledScreen().
  bool WaitUntilStyled(const std::function<bool(const std::string& screen)>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until the screen contains `text`; false on timeout.
  bool WaitForScreen(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until the program has ended; its exit status, or -1 on timeout.
  int WaitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  ProcessResult Tmux(std::vector<std::string> args);
  bool Poll(const std::function<std::string()>& capture, const std::function<bool(const std::string& screen)>& done,
            std::chrono::milliseconds timeout);

  TempDir dir_;
  std::string socket_;
};

}  // namespace testing_support
