#include "support/xterm_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <stdexcept>

#include "support/poll.hpp"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

// Start-up and each screen read are bounded by these.
constexpr auto kStartTimeout = 10s;
constexpr auto kPrintTimeout = 5s;
constexpr auto kPoll = 20ms;
constexpr auto kPressAgain = 500ms;
// The key bound to print(); vrek gives F12 no meaning.
constexpr const char* kPrintKey = "F12";
// Pastes the primary selection, as a middle click does; no key of vrek either.
constexpr const char* kPasteKey = "F11";

// Starts argv in the background with exactly `env`, in a session of its own,
// standard input from /dev/null and both outputs to `log`. `keep_fd` stays
// open in the child under its own number.
pid_t Spawn(const std::vector<std::string>& argv, const Environment& env, const std::string& log, int keep_fd = -1) {
  std::vector<std::string> args = argv;
  std::vector<std::string> vars = EnvironmentStrings(env);
  std::vector<char*> c_args = CStrings(args);
  std::vector<char*> c_vars = CStrings(vars);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    if (keep_fd >= 0) ::fcntl(keep_fd, F_SETFD, 0);
    ::execve(c_args[0], c_args.data(), c_vars.data());
    ::_exit(127);
  }
  return pid;
}

// Whether `pid` still runs; reaps it, and forgets it (-1), once it has ended.
bool Running(pid_t& pid) {
  if (pid <= 0) return false;
  if (::waitpid(pid, nullptr, WNOHANG) == 0) return true;
  pid = -1;
  return false;
}

// Ends `pid`: SIGTERM, a bounded wait, then SIGKILL.
void Stop(pid_t& pid) {
  if (!Running(pid)) return;
  ::kill(pid, SIGTERM);
  if (!PollUntil([&] { return !Running(pid); }, 2s, kPoll)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

bool XtermRow::Plain() const { return FirstSgr().empty(); }

std::string XtermRow::FirstSgr() const {
  for (const XtermCell& cell : cells) {
    if (!cell.sgr.empty()) return cell.sgr;
  }
  return "";
}

std::string XtermScreen::Text() const {
  std::string out;
  for (const XtermRow& row : rows) out += row.text + "\n";
  return out;
}

int XtermScreen::Find(const std::string& text, int from) const {
  for (int i = from; i < static_cast<int>(rows.size()); ++i) {
    if (rows[i].text.find(text) != std::string::npos) return i;
  }
  return -1;
}

int XtermScreen::Count(const std::string& text) const {
  int count = 0;
  for (const XtermRow& row : rows) count += row.text.find(text) != std::string::npos;
  return count;
}

::testing::AssertionResult PlainOutputBelowFrame(const XtermScreen& screen, const std::string& frame_row,
                                                 const std::string& next) {
  const int count = screen.Count(frame_row);
  if (count != 1) {
    return ::testing::AssertionFailure() << "\"" << frame_row << "\" is on " << count << " rows of\n" << screen.Text();
  }
  const int frame = screen.Find(frame_row);
  const int below = screen.Find(next);
  if (below < 0) return ::testing::AssertionFailure() << "no \"" << next << "\" in\n" << screen.Text();
  if (below <= frame) {
    return ::testing::AssertionFailure() << "\"" << next << "\" (row " << below << ") is not below \"" << frame_row
                                         << "\" (row " << frame << ") in\n"
                                         << screen.Text();
  }
  if (!screen.rows[below].Plain()) {
    return ::testing::AssertionFailure() << "\"" << next << "\" is drawn with SGR " << screen.rows[below].FirstSgr()
                                         << " instead of the default colours";
  }
  return ::testing::AssertionSuccess();
}

XtermScreen ParseXtermPrint(const std::string& printed) {
  XtermScreen screen;
  std::size_t start = 0;
  while (start < printed.size()) {
    std::size_t end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    std::string_view line(printed.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    XtermRow row;
    // xterm leads every cell that has attributes with its own SGR, which
    // starts with a reset; a cell without one has the default colours.
    std::string pending;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '#') {
        i += 3;  // the line's width mark (ESC # 5)
      } else if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        const std::size_t final = line.find_first_not_of("0123456789;:", i + 2);
        if (final == std::string_view::npos) break;
        std::string params(line.substr(i + 2, final - i - 2));
        if (params == "0" || params.empty()) {
          params.clear();
        } else if (params.rfind("0;", 0) == 0) {
          params.erase(0, 2);
        }
        if (line[final] == 'm') pending = params;
        i = final + 1;
      } else {
        const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
        row.cells.push_back({std::string(line.substr(i, length)), pending});
        pending.clear();
        i += length;
      }
    }
    for (const XtermCell& cell : row.cells) row.text += cell.text;
    row.text.erase(row.text.find_last_not_of(' ') + 1);
    screen.rows.push_back(std::move(row));
  }
  return screen;
}

XvfbServer::XvfbServer() {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // -displayfd: the server takes the first free display and writes its
  // number to the descriptor once it accepts clients.
  pid_ = Spawn(
      {ToolPath("Xvfb"), "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
      {{"PATH", "/usr/bin:/bin"}}, dir_ / "xvfb.log", ready[1]);
  ::close(ready[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd = {ready[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[16];
    const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  ::close(ready[0]);
  while (!number.empty() && !std::isdigit(static_cast<unsigned char>(number.back()))) number.pop_back();
  if (number.empty()) {
    Stop(pid_);
    throw std::runtime_error("Xvfb did not start: " + ReadFile(dir_ / "xvfb.log"));
  }
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() { Stop(pid_); }

XtermSession::XtermSession(const std::vector<std::string>& argv, const Environment& env, const XtermOptions& options) {
  std::string script = options.before + "\n\"$0\" \"$@\"\ns=$?\n" + options.after + "\necho $s > " +
                       ShellQuote(dir_ / "exit-status.part") + " && mv " + ShellQuote(dir_ / "exit-status.part") + " " +
                       ShellQuote(dir_ / "exit-status") + "\n";
  std::vector<std::string> command = {
      ToolPath("xterm"),
      // The window stays after the shell has ended, to read its last screen.
      "-hold", "-u8", "-fn", "fixed", "-geometry", std::to_string(options.cols) + "x" + std::to_string(options.rows),
      // print() pipes the screen, each cell's colours and attributes as SGR,
      // to this command; the file appears whole, under its name, once xterm
      // has closed the pipe.
      "-xrm",
      "XTerm*printerCommand: cat > " + dir_ / "screen.part" + " && mv " + dir_ / "screen.part" + " " + dir_ / "screen",
      "-xrm", "XTerm*printerAutoClose: true", "-xrm", "XTerm*printAttributes: 2", "-xrm",
      std::string("XTerm*VT100.translations: #override <Key>") + kPrintKey + ": print()\\n<Key>" + kPasteKey +
          ": insert-selection(PRIMARY)",
      // A program may set the selection (OSC 52), for a test to paste.
      "-xrm", "XTerm*disallowedWindowOps: 20,21,SetXprop",
      // xdotool with --window delivers keys by XSendEvent, which xterm ignores
      // unless told otherwise; without --window it would use XTEST, which
      // needs the input focus, and Xvfb has no window manager to give it.
      "-xrm", "XTerm*allowSendEvents: true",
      // Alt+key as ESC and the key, as the programs under test expect.
      "-xrm", "XTerm*metaSendsEscape: true",
      // Alt+Enter goes to the program, not to xterm's full-screen toggle.
      "-xrm", "XTerm*omitTranslation: fullscreen", "-e", "/usr/bin/env", "-i"};
  for (const auto& [k, v] : env) command.push_back(k + "=" + v);
  command.insert(command.end(), {"/bin/sh", "-c", script});
  command.insert(command.end(), argv.begin(), argv.end());
  // Servers started at the same moment by tests running side by side can
  // now and then end up on one display, and the loser's clients are refused;
  // a fresh server on another display is tried then.
  std::string reasons;
  for (int attempt = 0; attempt < 3 && window_.empty(); ++attempt) {
    server_ = std::make_unique<XvfbServer>();
    pid_ = Spawn(
        command,
        {{"DISPLAY", server_->display()}, {"PATH", "/usr/bin:/bin"}, {"HOME", dir_.path()}, {"LC_ALL", "C.UTF-8"}},
        dir_ / "xterm.log");
    const auto has_window = [&] {
      if (!XtermRunning()) return true;  // it never will
      const std::string found = Xdotool({"search", "--pid", std::to_string(pid_)}).out;
      window_ = found.substr(0, found.find('\n'));
      return !window_.empty();
    };
    PollUntil(has_window, kStartTimeout, kPoll);
    if (window_.empty()) {
      Stop(pid_);
      reasons += "xterm did not start on " + server_->display() + ": " + ReadFile(dir_ / "xterm.log") + "\n";
    }
  }
  if (window_.empty()) throw std::runtime_error(reasons);
}

XtermSession::~XtermSession() { Stop(pid_); }

bool XtermSession::XtermRunning() { return Running(pid_); }

ProcessResult XtermSession::Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), ToolPath("xdotool"));
  return RunProcess(args, {{"DISPLAY", server_->display()}}, "", 10);
}

void XtermSession::Keys(const std::vector<std::string>& keys) {
  // 40 ms apart: a lone Escape is told from the start of a sequence by the
  // pause after it.
  std::vector<std::string> args = {"key", "--window", window_, "--delay", "40"};
  args.insert(args.end(), keys.begin(), keys.end());
  Xdotool(args);
}

void XtermSession::Type(const std::string& text) { Xdotool({"type", "--window", window_, "--", text}); }

void XtermSession::PasteSelection() { Xdotool({"key", "--window", window_, kPasteKey}); }

std::string SetSelectionCommand(const std::string& text) {
  static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string base64;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, text.size() - i);
    unsigned value = 0;
    for (std::size_t j = 0; j < 3; ++j) value = value << 8 | (j < n ? static_cast<unsigned char>(text[i + j]) : 0u);
    for (std::size_t j = 0; j < 4; ++j) base64 += j <= n ? kDigits[(value >> (18 - 6 * j)) & 0x3F] : '=';
  }
  return "printf '\\033]52;p;" + base64 + "\\007'";
}

bool XtermSession::Resize(int rows, int cols) {
  Xdotool({"windowsize", "--usehints", window_, std::to_string(cols), std::to_string(rows)});
  return WaitUntil([&](const XtermScreen& screen) { return static_cast<int>(screen.rows.size()) == rows; }, 5s);
}

XtermScreen XtermSession::Screen() {
  const std::string path = dir_ / "screen";
  ::unlink(path.c_str());
  auto next_press = std::chrono::steady_clock::now();
  const auto printed = [&] {
    if (Exists(path)) return true;
    if (!XtermRunning()) throw std::runtime_error("xterm ended: " + ReadFile(dir_ / "xterm.log"));
    // A key that reaches the window before xterm has mapped it is lost, so
    // the key is pressed again now and then.
    if (const auto now = std::chrono::steady_clock::now(); now >= next_press) {
      Xdotool({"key", "--window", window_, kPrintKey});
      next_press = now + kPressAgain;
    }
    return false;
  };
  if (!PollUntil(printed, kPrintTimeout, kPoll)) {
    throw std::runtime_error("xterm did not print its screen: " + ReadFile(dir_ / "xterm.log"));
  }
  last_ = ParseXtermPrint(ReadFile(path));
  return last_;
}

bool XtermSession::WaitUntil(const std::function<bool(const XtermScreen& screen)>& done,
                             std::chrono::milliseconds timeout) {
  return PollUntil([&] { return done(Screen()); }, timeout, kPoll);
}

bool XtermSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitUntil([&](const XtermScreen& screen) { return screen.Find(text) >= 0; }, timeout);
}

int XtermSession::WaitExit(std::chrono::milliseconds timeout) {
  const std::string path = dir_ / "exit-status";
  bool running = true;
  const auto ended = [&] {
    if (Exists(path)) return true;
    running = XtermRunning();
    return !running;
  };
  if (!PollUntil(ended, timeout, kPoll) || !running) return -1;
  const std::string status = ReadFile(path);
  return status.empty() || !std::isdigit(static_cast<unsigned char>(status[0])) ? -1 : std::stoi(status);
}

}  // namespace testing_support
