#include "loader/loader.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

#include "data/data.hpp"
#include "loader/load_ui.hpp"
#include "logger/logger.hpp"
#include "sys/process_end.hpp"
#include "term/key.hpp"
#include "term/program.hpp"
#include "term/tty.hpp"
#include "ui/ui.hpp"
#include "unicode/printable.hpp"
#include "widgets/frame_fit.hpp"

namespace loader {
namespace {

// Lines of the list view besides the rows: the title and two empty lines
// above them, an empty line, the countdown, an empty line and the help below.
constexpr int kFixedLines = 7;

constexpr const char* kHelpColour = "241";
constexpr const char* kSeparatorColour = "236";
constexpr const char* kCountdownColour = "79";
constexpr const char* kSelectedColour = "212";

// The painted values of the package, made for each profile on its first use.
struct paints {
  colour::Painter subtle;
  std::string dot;
  std::string help;
};

const paints& paintsFor(colour::Profile profile) {
  static std::array<std::optional<paints>, 4> made;
  std::optional<paints>& p = made[static_cast<std::size_t>(profile)];
  if (!p) {
    p = paints{makeFgStyle(kHelpColour, profile), colorFg(" \xE2\x80\xA2 ", kSeparatorColour, profile), {}};
    p->help =
        p->subtle("j/k, up/down: select") + p->dot + p->subtle("enter: choose") + p->dot + p->subtle("q, esc: quit");
  }
  return *p;
}

// Reads the selected profile and runs the viewer over it, nested in this
// update step; the chooser then ends without the farewell.
std::pair<host, term::Cmd> choose(host state) {
  state.File = state.choices[static_cast<std::size_t>(state.choice)];
  const data::HostDetails profile = LoadUi(state);
  ui::GraphicUi(profile, state.profile);
  return {std::move(state), term::Quit()};
}

// Keeps the window's first row where the selection is still shown.
host scrolled(host state) {
  state.top = shownRows(state).first;
  return state;
}

}  // namespace

term::Cmd tick() {
  return term::Tick(std::chrono::seconds(1), [] { return term::Msg(tickMsg{}); });
}

term::Cmd host::Init() const { return tick(); }

std::pair<host, term::Cmd> host::Update(const term::Msg& msg) const& { return host(*this).Update(msg); }

std::pair<host, term::Cmd> host::Update(const term::Msg& msg) && {
  if (const term::Key* key = term::AsKey(msg)) {
    const std::string name = term::KeyName(*key);
    if (name == "q" || name == "esc" || name == "ctrl+c") {
      Quitting = true;
      return {std::move(*this), term::Quit()};
    }
  }
  return choicesUpdate(msg, std::move(*this));
}

std::string host::View() const {
  if (Quitting) {
    logger::Logger("[LOG] leaving vrek");
    return "leaving vrek...";
  }
  return choicesView(*this);
}

std::pair<host, term::Cmd> choicesUpdate(const term::Msg& msg, host state) {
  const int rows = static_cast<int>(state.choices.size());
  if (const term::Key* key = term::AsKey(msg)) {
    const std::string name = term::KeyName(*key);
    if (name == "j" || name == "down") {
      state.choice = std::min(state.choice + 1, std::max(rows - 1, 0));
    } else if (name == "k" || name == "up") {
      state.choice = std::max(state.choice - 1, 0);
    } else if ((name == "l" || name == "enter") && rows > 0) {
      return choose(std::move(state));
    }
    return {scrolled(std::move(state)), term::None()};
  }
  if (msg.As<tickMsg>()) {
    if (state.tic == 0) {
      state.Quitting = true;
      return {std::move(state), term::Quit()};
    }
    --state.tic;
    return {std::move(state), tick()};
  }
  if (const term::WindowSizeMsg* size = msg.As<term::WindowSizeMsg>()) {
    state.height = size->height;
    return {scrolled(std::move(state)), term::None()};
  }
  return {std::move(state), term::None()};
}

std::pair<int, int> shownRows(const host& state) {
  const int rows = static_cast<int>(state.choices.size());
  if (rows == 0 || state.height <= 0 || rows + kFixedLines <= state.height) {
    return {0, rows};
  }
  // At least the selected row, however small the terminal.
  const int count = std::min(rows, std::max(1, state.height - kFixedLines));
  int first = std::clamp(state.top, state.choice - count + 1, state.choice);
  first = std::clamp(first, 0, rows - count);
  return {first, first + count};
}

std::string choicesView(const host& state) {
  const auto [first, last] = shownRows(state);
  std::string out = unicode::Printable(state.t);
  out += "\n\n";
  std::size_t selected = 0;
  for (int i = first; i < last; ++i) {
    out += '\n';
    if (i == state.choice) selected = out.size();
    out += checkbox(state.choices[static_cast<std::size_t>(i)], i == state.choice, state.profile);
  }
  out += "\n\nmenu exits in ";
  out += colorFg(std::to_string(state.tic), kCountdownColour, state.profile);
  out += " seconds\n\n";
  out += paintsFor(state.profile).help;
  return last > first ? widgets::KeepRowOnScreen(std::move(out), selected, state.height) : out;
}

std::string checkbox(std::string_view label, bool selected, colour::Profile profile) {
  const std::string shown = unicode::Printable(label);
  if (selected) {
    return colorFg("[x] " + shown, kSelectedColour, profile);
  }
  return "[ ] " + shown;
}

std::string colorFg(std::string_view text, std::string_view colour, colour::Profile profile) {
  return colour::Paint(profile, text, colour);
}

colour::Painter makeFgStyle(std::string_view colour, colour::Profile profile) {
  return colour::MakePainter(colour, profile);
}

void Loader(std::vector<std::string> names, std::string title, std::string file, colour::Profile profile) {
  logger::Logger("[LOG] is test: false");
  host state;
  state.profile = profile;
  state.t = std::move(title);
  state.choices = std::move(names);
  state.File = std::move(file);
  // Knowing the height before the first frame keeps a long list from being
  // drawn whole once before the first window-size message arrives.
  if (const sys::Result<term::Size> size = term::TerminalSize(STDOUT_FILENO)) {
    state.height = size->height;
  }
  if (!term::Run(state)) {
    logger::Logger("[ERROR] tea error occured");
    sys::Exit(1);
  }
}

}  // namespace loader
