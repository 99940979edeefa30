#include "support/xterm_session.hpp"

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

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

EmulatorScreen ParseXtermPrint(const std::string& printed) {
  EmulatorScreen screen;
  std::size_t start = 0;
  while (start < printed.size()) {
    std::size_t end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    std::string_view line(printed.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    EmulatorRow row;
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
    for (const EmulatorCell& cell : row.cells) row.text += cell.text;
    row.text.erase(row.text.find_last_not_of(' ') + 1);
    screen.rows.push_back(std::move(row));
  }
  return screen;
}

XtermSession::XtermSession(const std::vector<std::string>& argv, const Environment& env,
                           const EmulatorOptions& options) {
  const std::string script = Script(options);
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
    pid_ = SpawnLogged(
        command,
        {{"DISPLAY", server_->display()}, {"PATH", "/usr/bin:/bin"}, {"HOME", dir_.path()}, {"LC_ALL", "C.UTF-8"}},
        dir_ / "xterm.log");
    const auto has_window = [&] {
      if (!Running()) return true;  // it never will
      const std::string found = Xdotool({"search", "--pid", std::to_string(pid_)}).out;
      window_ = found.substr(0, found.find('\n'));
      return !window_.empty();
    };
    PollUntil(has_window, kStartTimeout, kPoll);
    if (window_.empty()) {
      StopProcess(pid_);
      reasons += "xterm did not start on " + server_->display() + ": " + ReadFile(dir_ / "xterm.log") + "\n";
    }
  }
  if (window_.empty()) throw std::runtime_error(reasons);
}

XtermSession::~XtermSession() { StopProcess(pid_); }

bool XtermSession::Running() { return StillRunning(pid_); }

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
  return WaitUntil([&](const EmulatorScreen& screen) { return static_cast<int>(screen.rows.size()) == rows; }, 5s);
}

EmulatorScreen XtermSession::ReadScreen() {
  const std::string path = dir_ / "screen";
  ::unlink(path.c_str());
  auto next_press = std::chrono::steady_clock::now();
  const auto printed = [&] {
    if (Exists(path)) return true;
    if (!Running()) throw std::runtime_error("xterm ended: " + ReadFile(dir_ / "xterm.log"));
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
  return ParseXtermPrint(ReadFile(path));
}

}  // namespace testing_support
