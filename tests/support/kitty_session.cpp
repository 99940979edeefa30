/*
 * Runs a program in kitty on an X server of its own and drives it through kitty's remote control
 * socket. Typing, resizing and reading back each start a separate `kitty @` process by way of
 * Remote. The text read back carries escape sequences, which ParseKittyText turns into rows of
 * cells with the attributes in force at each. It takes the last rows_ rows as the visible screen,
 * so rows_ has to follow the window's height, and Resize changes it only once kitty reports the
 * new size.
 */
#include "support/kitty_session.hpp"

#include <array>
#include <chrono>
#include <regex>
#include <stdexcept>
#include <thread>

#include "support/lines.hpp"
#include "support/poll.hpp"
#include "unicode/utf8.hpp"

namespace testing_support {
namespace {

using namespace std::chrono_literals;

// This is the limit for one attempt; the constructor makes up to three, so a start may take about
// 45 seconds to fail.
constexpr auto kStartTimeout = 15s;

// The attributes in force at a cell, one slot for each thing an SGR
// parameter sets, so that a later parameter replaces an earlier one of its
// kind and a "turn off" empties its slot.
class SgrState {
 public:
  // Splits at ";" and keeps empty words, so an empty string gives one empty word, which counts as
  // 0 and clears the slots. Slots outlast the call: "1;31" and then "39" leave just "1".
  void Apply(std::string_view params) {
    std::vector<std::string> words;
    for (std::size_t at = 0;;) {
      const std::size_t end = params.find(';', at);
      words.emplace_back(params.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string& word = words[i];
      // atoi stops at the first character that is no digit, so "4:3" counts as 4 and "38:5:9" as
      // 38, while the slot keeps the whole word.
      const int code = word.empty() ? 0 : std::atoi(word.c_str());
      if (code == 38 || code == 48 || code == 58) {
        // An extended colour: "38:5:n" in one word, or "38;5;n" and
        // "38;2;r;g;b" over several.
        std::string colour = word;
        // Advancing i here keeps the colour's numbers from being read as parameters of their own,
        // such as the 5 in "38;5;1" as a blink. Both spellings end up alike: "38;2;1;2;3" is
        // stored as "38:2:1:2:3". A list that breaks off early just ends the loop.
        if (word.find(':') == std::string::npos && i + 1 < words.size()) {
          const std::size_t more = words[i + 1] == "5" ? 2 : words[i + 1] == "2" ? 4 : 1;
          for (std::size_t k = 1; k <= more && i + 1 < words.size(); ++k) colour += ":" + words[++i];
        }
        Set(code == 38 ? kFg : code == 48 ? kBg : kUnderlineColour, colour);
      } else if (code == 0) {
        slots_ = {};
      } else if (code == 1 || code == 2) {
        Set(kIntensity, word);
      } else if (code == 22) {
        Set(kIntensity, "");
      } else if (code >= 3 && code <= 9) {
        Set(kItalic + static_cast<std::size_t>(code - 3), word);
      } else if (code == 21) {
        // A double underline shares the slot of SGR 4, so either replaces the other and 24 clears
        // both.
        Set(kUnderline, word);
      } else if (code >= 23 && code <= 29) {
        Set(kItalic + static_cast<std::size_t>(code - 23), "");
      } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
        Set(kFg, word);
      } else if (code == 39) {
        Set(kFg, "");
      } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
        Set(kBg, word);
      } else if (code == 49) {
        Set(kBg, "");
      } else if (code == 59) {
        Set(kUnderlineColour, "");
      } else {
        // Codes without a slot of their own share this one, where the latest replaces the one
        // before and only a reset empties it.
        Set(kOther, word);
      }
    }
  }

  // The parameters in force, joined by ";"; "" for none.
  std::string Text() const {
    // The order is that of the slots, not of arrival, so "31;1" and "1;31" both read "1;31" and
    // can be compared as strings.
    std::string out;
    for (const std::string& slot : slots_) {
      if (slot.empty()) continue;
      if (!out.empty()) out += ";";
      out += slot;
    }
    return out;
  }

 private:
  // kItalic to kItalic + 6 are the slots of SGR 3 to 9 (and 23 to 29).
  enum Slot : std::size_t {
    kIntensity,
    kItalic,
    kUnderline = kItalic + 1,
    kFg = kItalic + 7,
    kBg,
    kUnderlineColour,
    kOther
  };
  void Set(std::size_t slot, std::string value) { slots_[slot] = std::move(value); }

  // Sized by the last enumerator, so kOther has to stay at the end of Slot.
  std::array<std::string, kOther + 1> slots_;
};

}  // namespace

// Attributes start afresh on each line of `text`. The rows are all collected first, because which
// of them are history is known only from their total.
EmulatorScreen ParseKittyText(const std::string& text, int rows) {
  std::vector<EmulatorRow> all;
  for (std::string_view line : Lines(text)) {
    // Every line ends with a carriage return too.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    EmulatorRow row;
    SgrState sgr;
    for (std::size_t i = 0; i < line.size();) {
      // A carriage return inside a line is a wrap marker that ReadScreen asked for. It ends the
      // row but not the line, so `sgr` carries over into the next row.
      if (line[i] == '\r') {
        all.push_back(std::move(row));
        row = {};
        ++i;
        continue;
      }
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        // Finds the byte that ends the sequence. Only "m" changes attributes, other sequences are
        // skipped, and one that is cut off drops the rest of the line.
        const std::size_t final = line.find_first_not_of("0123456789;:?", i + 2);
        if (final == std::string_view::npos) break;
        if (line[final] == 'm') sgr.Apply(line.substr(i + 2, final - i - 2));
        i = final + 1;
      } else if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == ']') {
        // An OSC (a hyperlink, say) ends with BEL or ESC backslash.
        const std::size_t end = line.find_first_of("\a\x1b", i + 2);
        // Skips one byte for BEL and two for ESC backslash; without an end, the rest of the line
        // is skipped.
        i = end == std::string_view::npos ? line.size() : end + (line[end] == '\a' ? 1 : 2);
      } else {
        // At least 1, so that the loop advances on a byte that starts no character, and at most
        // what is left, so that a cut-off character stays within the line.
        const std::size_t length = std::min(
            std::max<std::size_t>(1, unicode::Utf8LeadLength(static_cast<unsigned char>(line[i]))), line.size() - i);
        row.cells.push_back({std::string(line.substr(i, length)), sgr.Text()});
        i += length;
      }
    }
    all.push_back(std::move(row));
  }
  EmulatorScreen screen;
  screen.has_history = true;
  // The sizes are unsigned, so the subtraction is made only when there are more rows than fit: 30
  // rows for a height of 24 put the first 6 into history, while 10 rows put none there.
  const std::size_t first = all.size() > static_cast<std::size_t>(rows) ? all.size() - rows : 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    EmulatorRow& row = all[i];
    for (const EmulatorCell& cell : row.cells) row.text += cell.text;
    // For a row of blanks alone the search gives npos, and npos + 1 wraps to 0, which erases the
    // whole text. The cells keep their blanks.
    row.text.erase(row.text.find_last_not_of(' ') + 1);
    if (i < first) {
      screen.history.push_back(std::move(row.text));
    } else {
      screen.rows.push_back(std::move(row));
    }
  }
  return screen;
}

// Alt puts an ESC before the bytes of the remaining name, so "alt+Return" gives ESC and a carriage
// return. Ctrl keeps the low five bits of the letter: "ctrl+c" is 0x63 & 0x1f, or 3. A name that
// is neither listed nor a single byte throws.
std::string KeyBytes(const std::string& key) {
  if (key.rfind("alt+", 0) == 0) return "\x1b" + KeyBytes(key.substr(4));
  if (key.rfind("ctrl+", 0) == 0 && key.size() == 6 && key[5] >= 'a' && key[5] <= 'z') {
    return std::string(1, static_cast<char>(key[5] & 0x1f));
  }
  static const std::vector<std::pair<std::string, std::string>> named = {
      {"Return", "\r"},   {"Escape", "\x1b"}, {"Tab", "\t"},          {"shift+Tab", "\x1b[Z"}, {"BackSpace", "\x7f"},
      {"space", " "},     {"Up", "\x1b[A"},   {"Down", "\x1b[B"},     {"Right", "\x1b[C"},     {"Left", "\x1b[D"},
      {"Home", "\x1b[H"}, {"End", "\x1b[F"},  {"Page_Up", "\x1b[5~"}, {"Page_Down", "\x1b[6~"}};
  for (const auto& [name, bytes] : named) {
    if (name == key) return bytes;
  }
  if (key.size() == 1) return key;
  throw std::invalid_argument("no bytes known for the key " + key);
}

// Returns only once kitty answers with a size, so the other methods can use the socket at once.
KittySession::KittySession(const std::vector<std::string>& argv, const Environment& env, const EmulatorOptions& options)
    : socket_(dir_ / "kitty.sock"), rows_(options.rows) {
  std::vector<std::string> command = {
      ToolPath("kitty"),
      // The built-in defaults only, whatever the machine's configuration.
      "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on", "unix:" + socket_,
      // A fixed font and a size in cells, not the one last used.
      "-o", "font_size=10", "-o", "remember_window_size=no", "-o",
      "initial_window_width=" + std::to_string(options.cols) + "c", "-o",
      "initial_window_height=" + std::to_string(options.rows) + "c", "-o", "placement_strategy=top-left", "-o",
      "enable_audio_bell=no", "-o", "update_check_interval=0", "-o", "confirm_os_window_close=0",
      // The window stays after the shell has ended, to read its last screen.
      "--hold", "/usr/bin/env", "-i"};
  // `env -i` starts the shell with these variables alone; the ones given to kitty itself below do
  // not reach it.
  for (const auto& [k, v] : env) command.push_back(k + "=" + v);
  command.insert(command.end(), {"/bin/sh", "-c", Script(options)});
  // After `sh -c` and its script, the first word becomes $0 and the others "$@", which is how
  // Script runs the program.
  command.insert(command.end(), argv.begin(), argv.end());
  // As for xterm: servers started side by side can now and then share a
  // display, so a fresh one is tried then.
  std::string reasons;
  bool ready = false;
  for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
    server_ = std::make_unique<XvfbServer>();
    pid_ = SpawnLogged(command,
                       {{"DISPLAY", server_->display()},
                        {"PATH", "/usr/bin:/bin"},
                        {"HOME", dir_.path()},
                        {"LC_ALL", "C.UTF-8"},
                        // Xvfb has no GPU: OpenGL is drawn by the CPU.
                        {"LIBGL_ALWAYS_SOFTWARE", "1"}},
                       dir_ / "kitty.log");
    // The poll ends early when kitty has died, and `ready` is set inside the condition to tell
    // that end from a successful one.
    PollUntil([&] { return !Running() || (ready = Size().first > 0); }, kStartTimeout, 50ms);
    if (!ready) {
      // Asked before StopProcess, after which the answer would no longer tell whether kitty had
      // ended by itself.
      const bool ended = !Running();
      // The destructor does not run when a constructor throws, so each failed attempt is stopped
      // here.
      StopProcess(pid_);
      const std::string log = ReadFile(dir_ / "kitty.log");
      // This ends the attempts at once, while a kitty that still runs but gives no size is tried
      // again.
      if (ended && std::regex_search(log, std::regex("OpenGL|GLX|GLFW", std::regex::icase))) {
        throw EmulatorUnavailable("kitty cannot draw on this machine: " + log);
      }
      reasons += "kitty did not start on " + server_->display() + ": " + log + "\n";
    }
  }
  if (!ready) throw std::runtime_error(reasons);
}

KittySession::~KittySession() { StopProcess(pid_); }

bool KittySession::Running() { return StillRunning(pid_); }

ProcessResult KittySession::Remote(std::vector<std::string> args, const std::string& input) {
  args.insert(args.begin(), {ToolPath("kitty"), "@", "--to", "unix:" + socket_});
  return RunProcess(args, {{"PATH", "/usr/bin:/bin"}, {"HOME", dir_.path()}, {"LC_ALL", "C.UTF-8"}}, input, 10);
}

// Rows first, then columns, each from the first match in the listing. {0, 0} stands for no answer,
// which is what the constructor sees until kitty listens on its socket.
std::pair<int, int> KittySession::Size() {
  const ProcessResult listed = Remote({"ls"});
  std::smatch lines, columns;
  if (listed.status != 0 || !std::regex_search(listed.out, lines, std::regex("\"lines\": ([0-9]+)")) ||
      !std::regex_search(listed.out, columns, std::regex("\"columns\": ([0-9]+)"))) {
    return {0, 0};
  }
  return {std::stoi(lines[1]), std::stoi(columns[1])};
}

void KittySession::Keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    Remote({"send-text", "--stdin"}, KeyBytes(key));
    // A pause after each key: a lone Escape is told from the start of a
    // sequence by the pause after it.
    std::this_thread::sleep_for(40ms);
  }
}

// Standard input is sent as it is, whereas send-text would interpret backslash escapes in an
// argument.
void KittySession::Type(const std::string& text) { Remote({"send-text", "--stdin"}, text); }

bool KittySession::Resize(int rows, int cols) {
  Remote({"resize-os-window", "--unit", "cells", "--width", std::to_string(cols), "--height", std::to_string(rows)});
  // The window's size is polled because the request can return before the resize has taken effect.
  const bool resized = PollUntil([&] { return Size() == std::pair(rows, cols); }, 5s, 50ms);
  if (resized) rows_ = rows;
  return resized;
}

EmulatorScreen KittySession::ReadScreen() {
  // The whole extent is read so that scrolled-off rows come too; --ansi keeps the attributes, and
  // the wrap markers show where one line fills several rows.
  const ProcessResult text = Remote({"get-text", "--extent", "all", "--ansi", "--add-wrap-markers"});
  if (text.status != 0) {
    if (!Running()) throw std::runtime_error("kitty ended: " + ReadFile(dir_ / "kitty.log"));
    throw std::runtime_error("kitty did not give its screen: " + text.err);
  }
  return ParseKittyText(text.out, rows_);
}

}  // namespace testing_support
