// Frames of the chooser's, the form's and the viewer's shape, drawn at the top
// of a cleared window and at the bottom of a shell's output, through resizes
// in terminals of each kind (those that rewrap lines and those that cut them,
// with or without xterm's habits for the height). After every draw what a
// person can scroll back to is the shell's rows, unchanged, and the frame
// once below them; nothing of an older frame is left anywhere. After the run
// the shell's next line comes right below the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/screen_model.hpp"
#include "term/renderer.hpp"
#include "unicode/width.hpp"

namespace {

using term::Renderer;
using term::Size;
using testing_support::ScreenModel;

std::string Chooser() {
  return "choose db to load, \"l\" or enter will load your choice\n\n\n[ ] orders-replica\n\x1b[38;5;212m[x] " +
         std::string(70, 'n') +
         "\x1b[0m\n[ ] alpha\n[ ] beta\n\n\x1b[38;5;241mj/k, up/down: select \xe2\x80\xa2 l, enter: choose "
         "\xe2\x80\xa2 "
         "q, esc: quit\x1b[0m\n\x1b[38;5;79mmenu exits in 57 seconds\x1b[0m";
}

std::string ChooserOfWideClusters() {
  std::string name;
  for (int i = 0; i < 30; ++i) name += "\U0001F44D\U0001F3FD";
  return "choose db to load\n\n[x] " + name + "\n[ ] alpha\n\nmenu exits in 57 seconds";
}

std::string Form() {
  return "\n\x1b[38;5;205m> \x1b[0m\x1b[38;5;205morders-prod\x1b[0m\n> " + std::string(70, 'h') +
         "\n> orders\n> app\n> *******\n\n[ \x1b[38;5;240mSubmit\x1b[0m ]\n";
}

std::string Viewer() {
  std::string frame;
  for (int i = 0; i < 30; ++i) {
    frame +=
        "  line " + std::to_string(i) + " of the document " + std::string(static_cast<size_t>(i * 4 % 110), 'd') + "\n";
  }
  return frame + "\n\x1b[38;5;241m  \xe2\x86\x91/k up \xe2\x80\xa2 \xe2\x86\x93/j down \xe2\x80\xa2 q quit\x1b[0m\n";
}

// The frame's lines as the screen shows them: cut to `size`, colours and
// trailing blanks gone.
std::vector<std::string> Shown(const std::string& frame, Size size) {
  std::vector<std::string> rows;
  for (std::string line : term::FrameLines(frame, size)) {
    for (size_t at; (at = line.find('\x1b')) != std::string::npos;) line.erase(at, line.find('m', at) + 1 - at);
    line.erase(line.find_last_not_of(' ') + 1);  // as a screen row reads
    rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> WithoutTrailingBlanks(std::vector<std::string> rows) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

struct Frame {
  const char* name;
  std::string (*make)();
  Size start;
};

struct Terminal {
  const char* name;
  ScreenModel::Habits habits;
  ScreenModel::Widths widths;  // as it draws clusters; null: as measured
};

// kitty draws an emoji with a skin tone in two columns, where the renderer,
// taking the widest that terminals draw, counts four.
int KittyWidth(std::string_view cluster) {
  return cluster == "\U0001F44D\U0001F3FD" ? 2 : unicode::ClusterWidth(cluster);
}

struct Sequence {
  const char* name;
  std::vector<Size> sizes;  // after the start
  bool drawn_between;       // false: a burst, drawn for the last size only
};

struct Position {
  const char* name;
  std::vector<std::string> shell;  // the rows above the frame
};

std::vector<std::string> Seq(int count) {
  std::vector<std::string> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(std::to_string(i));
  rows.push_back("$ vrek");
  return rows;
}

::testing::AssertionResult Check(const ScreenModel& screen, const std::vector<std::string>& shell,
                                 const std::vector<std::string>& frame) {
  std::vector<std::string> expected = shell;
  expected.insert(expected.end(), frame.begin(), frame.end());
  expected = WithoutTrailingBlanks(expected);
  const std::vector<std::string> rows = WithoutTrailingBlanks(screen.AllRows());
  if (rows == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shows " << ::testing::PrintToString(rows) << "\n  instead of "
                                       << ::testing::PrintToString(expected);
}

// What holds once a terminal that rewraps was made narrower than the frame
// so that the frame's rows no longer fitted: the terminal itself put the top
// ones into its history, which no program can take back, and one that pulls
// rows back from its history on a grow shows them again above the frame. The
// screen ends with the frame, and the shell's rows are all there, in order,
// at the history's start.
::testing::AssertionResult CheckScreen(const ScreenModel& screen, const std::vector<std::string>& shell,
                                       const std::vector<std::string>& frame) {
  const std::vector<std::string> rows = WithoutTrailingBlanks(screen.Rows());
  const std::vector<std::string> lines = WithoutTrailingBlanks(frame);
  const std::vector<std::string> all = screen.AllRows();
  const bool ends_with_frame =
      rows.size() >= lines.size() &&
      std::equal(lines.begin(), lines.end(), rows.end() - static_cast<std::ptrdiff_t>(lines.size()));
  const bool shell_kept = all.size() >= shell.size() && std::equal(shell.begin(), shell.end(), all.begin());
  if (ends_with_frame && shell_kept) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shows " << ::testing::PrintToString(all) << "\n  for the frame "
                                       << ::testing::PrintToString(lines);
}

// The rows `lines` take at `width` in a terminal that draws clusters as
// `widths` says, when it rewraps them.
size_t RewrappedRows(const std::vector<std::string>& lines, int width, ScreenModel::Widths widths) {
  size_t rows = 0;
  for (const std::string& line : lines) {
    int columns = 0;
    for (std::string_view cluster : unicode::Graphemes(line)) {
      columns += widths ? widths(cluster) : unicode::ClusterWidth(cluster);
    }
    rows += std::max<size_t>(1, static_cast<size_t>((columns + width - 1) / width));
  }
  return rows;
}

// Draws `frame` through the sizes of `sequence` in a terminal of `terminal`'s
// kind, below the shell's rows of `position`; the first failure ends it.
void DrawThrough(const Frame& frame, const Terminal& terminal, const Position& position, const Sequence& sequence) {
  const std::string where =
      std::string(frame.name) + ", " + terminal.name + ", at the " + position.name + ", " + sequence.name + ": ";
  const Size start = frame.start;
  ScreenModel screen(start.width, start.height);
  screen.SetWidths(terminal.widths);
  for (const std::string& row : position.shell) screen.Apply(row + "\r\n");
  Renderer renderer;
  const std::string text = frame.make();
  screen.Apply(renderer.Render(text, start));
  if (auto shown = Check(screen, position.shell, Shown(text, start)); !shown) {
    ADD_FAILURE() << where << "the first frame " << shown.message();
    return;
  }
  Size size = start;
  std::vector<std::string> on_screen = Shown(text, start);
  bool pushed = false;  // the terminal put rows of the frame into its history
  auto check = [&](const std::vector<std::string>& lines) {
    return pushed ? CheckScreen(screen, position.shell, lines) : Check(screen, position.shell, lines);
  };
  for (size_t i = 0; i < sequence.sizes.size(); ++i) {
    const Size before = size;
    size = sequence.sizes[i];
    pushed = pushed || (terminal.habits.reflow == ScreenModel::Reflow::kRewrap && size.width < before.width &&
                        RewrappedRows(on_screen, size.width, terminal.widths) > static_cast<size_t>(size.height));
    screen.Resize(size.width, size.height, terminal.habits);
    renderer.MarkResized(size);
    if (!sequence.drawn_between && i + 1 < sequence.sizes.size()) continue;
    screen.Apply(renderer.Render(text, size));
    on_screen = Shown(text, size);
    if (auto shown = check(on_screen); !shown) {
      ADD_FAILURE() << where << "drawn at " << size.width << "x" << size.height << " " << shown.message();
      return;
    }
  }
  screen.Apply(renderer.Leave());
  screen.Apply("$ next");
  std::vector<std::string> frame_and_next = WithoutTrailingBlanks(Shown(text, size));
  frame_and_next.push_back("$ next");
  if (auto shown = check(frame_and_next); !shown) {
    ADD_FAILURE() << where << "after leaving " << shown.message();
  }
}

TEST(FrameResize, TheShellsRowsStayAndTheFrameIsThereOnce) {
  const Frame frames[] = {
      {"chooser with a long name", Chooser, {80, 24}},
      {"chooser of wide clusters", ChooserOfWideClusters, {80, 24}},
      {"form with a long value", Form, {80, 24}},
      {"viewer", Viewer, {132, 43}},
  };
  const Terminal terminals[] = {
      {"xterm", ScreenModel::kXterm, nullptr},
      {"tmux", ScreenModel::kTmux, nullptr},
      {"kitty", ScreenModel::kKitty, KittyWidth},
  };
  const Position positions[] = {{"top", {"$ vrek"}}, {"bottom", Seq(60)}};
  for (const Frame& f : frames) {
    const Size s = f.start;
    const Sequence sequences[] = {
        {"narrow and back", {{40, s.height}, s}, true},
        {"shrink below the frame and back", {{40, 12}, {30, 8}, {40, 12}}, true},
        {"shrink below the frame, unseen", {{40, 12}, {30, 8}, {40, 12}}, false},
        {"a burst of five", {{60, 20}, {40, 12}, {70, 18}, {30, 10}, s}, false},
        {"five, each drawn", {{60, 20}, {40, 12}, {70, 18}, {30, 10}, s}, true},
        {"wider and back", {{s.width + 20, s.height}, s}, true},
    };
    for (const Terminal& t : terminals) {
      for (const Position& p : positions) {
        for (const Sequence& q : sequences) DrawThrough(f, t, p, q);
      }
    }
  }
}

}  // namespace
