/*
 * Drives a program in a tmux pane through a series of separate tmux client commands, all sent to a
 * private server over a socket in the session's temporary directory. The constructor starts that
 * server with one detached session, "t", which the later commands name as their target. Waiting is
 * done by polling: the screen is captured afresh on each try and handed to the caller's test. The
 * destructor stops the server.
 */
#include "support/tmux_session.hpp"

#include <unistd.h>

#include <cctype>
#include <stdexcept>

#include "support/poll.hpp"

namespace testing_support {
TmuxSession::TmuxSession(const std::vector<std::string>& argv, const Environment& env, int rows, int cols) {
  socket_ = dir_ / "tmux.sock";
  // A pane that outlives its program lets WaitExit ask for its state and Screen read its last
  // output; with no status line the program gets all `rows` rows.
  WriteFile(dir_ / "tmux.conf", "set -g remain-on-exit on\nset -g status off\n");
  // A small shell runs the program and keeps its exit status in a file:
  // tmux now and then marks a pane dead without ever learning the status.
  std::string command = "exec env -i";
  for (const auto& [k, v] : env) command += " " + ShellQuote(k + "=" + v);
  // The path is quoted for the inner shell, then the whole script again for the shell that tmux
  // starts. argv[0] becomes $0 and the rest "$@", so arguments are not split or expanded again.
  command += " /bin/sh -c " + ShellQuote("\"$0\" \"$@\"; echo $? > " + ShellQuote(dir_ / "exit-status"));
  for (const auto& a : argv) command += " " + ShellQuote(a);
  ProcessResult started = Tmux({"-f", dir_ / "tmux.conf", "new-session", "-d", "-s", "t", "-x", std::to_string(cols),
                                "-y", std::to_string(rows), command});
  if (started.status != 0) {
    throw std::runtime_error("tmux new-session failed: " + started.err);
  }
}

// Runs before dir_ is destroyed, while the socket is still there to reach the server by.
TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

ProcessResult TmuxSession::Tmux(std::vector<std::string> args) {
  std::vector<std::string> argv = {ToolPath("tmux"), "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm-256color"}});
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "t"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxSession::Type(const std::string& text) { Tmux({"send-keys", "-t", "t", "-l", text}); }

void TmuxSession::Paste(const std::string& text) {
  Tmux({"set-buffer", "-b", "paste", "--", text});
  // -p adds the bracketed paste marks if the program asked for them; -d deletes the buffer
  // afterwards.
  Tmux({"paste-buffer", "-p", "-d", "-b", "paste", "-t", "t"});
}

std::string TmuxSession::Screen() { return Tmux({"capture-pane", "-p", "-t", "t"}).out; }

std::string TmuxSession::StyledScreen() { return Tmux({"capture-pane", "-p", "-e", "-t", "t"}).out; }

bool TmuxSession::WaitUntil(const std::function<bool(const std::string& screen)>& done,
                            std::chrono::milliseconds timeout) {
  return Poll([this] { return Screen(); }, done, timeout);
}

bool TmuxSession::WaitUntilStyled(const std::function<bool(const std::string& screen)>& done,
                                  std::chrono::milliseconds timeout) {
  return Poll([this] { return StyledScreen(); }, done, timeout);
}

bool TmuxSession::Poll(const std::function<std::string()>& capture,
                       const std::function<bool(const std::string& screen)>& done, std::chrono::milliseconds timeout) {
  return PollUntil([&] { return done(capture()); }, timeout, std::chrono::milliseconds(30));
}

bool TmuxSession::WaitForScreen(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitUntil([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
}

int TmuxSession::WaitExit(std::chrono::milliseconds timeout) {
  int exit_status = -1;
  PollUntil(
      [&] {
        std::string state = Tmux({"display-message", "-p", "-t", "t", "#{pane_dead} #{pane_dead_status}"}).out;
        // A live pane gives "0 ", so polling goes on. A dead one gives, say, "1 3" and a newline:
        // substr(2) leaves "3" and the newline, which stoi ignores.
        if (state.rfind("1 ", 0) != 0) return false;
        std::string status = Exists(dir_ / "exit-status") ? ReadFile(dir_ / "exit-status") : state.substr(2);
        // With no status known yet the text is empty or a bare newline; it is then read again
        // until the timeout, which leaves -1.
        if (status.empty() || !std::isdigit(static_cast<unsigned char>(status[0]))) return false;
        exit_status = std::stoi(status);
        return true;
      },
      timeout, std::chrono::milliseconds(30));
  return exit_status;
}

}  // namespace testing_support
