// vrek's frames in real terminals of both families while the window changes
// size: xterm, which cuts the lines that a narrower window no longer holds,
// and kitty, which rewraps them. Each case moves in the frame, resizes the
// window step by step, and checks after each step that the shell's rows
// above the frame are still there and unchanged, that the frame is there
// once and that nothing stale is left below it; then it quits and checks
// that the shell's next output comes below the frame in the default colours.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/kitty_session.hpp"
#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"
#include "support/xterm_session.hpp"

namespace {

using testing_support::EmulatorScreen;
using testing_support::EmulatorSession;
using testing_support::PlainOutputBelowFrame;

constexpr const char* kNext = "shell-after";
constexpr const char* kTitle = "choose db to load";
constexpr const char* kChooserHelp = "j/k, up/down";
constexpr const char* kViewerHelp = "q: Quit";
constexpr const char* kFarewell = "leaving vrek...";
// A name that vrek measures wider than kitty draws it: each thumb with its
// skin tone is 4 columns to vrek and 2 to kitty.
constexpr const char* kThumb = "\U0001F44D\U0001F3FD";
// The form's host, 70 characters, with no "Q" in it (typing "Q" moves it).
const std::string kLongHost = "db-" + std::string(60, 'h') + ".sample";

enum class Terminal { kXterm, kKitty };
enum class Frame { kChooser, kThumbs, kForm, kViewer };
enum class Position { kTop, kBottom };

struct Size {
  int rows;
  int cols;
};

struct Case {
  Terminal terminal;
  Frame frame;
  Position position;
  const char* road;  // the resize steps, for the test's name
  Size start;
  std::vector<Size> steps;
};

std::string CaseName(const Case& c);

void PrintTo(const Case& c, std::ostream* out) { *out << CaseName(c); }

const char* Name(Terminal terminal) { return terminal == Terminal::kXterm ? "Xterm" : "Kitty"; }

const char* Name(Frame frame) {
  switch (frame) {
    case Frame::kChooser: return "Chooser";
    case Frame::kThumbs: return "ChooserThumbs";
    case Frame::kForm: return "Form";
    case Frame::kViewer: return "Viewer";
  }
  return "";
}

std::string CaseName(const Case& c) {
  return std::string(Name(c.terminal)) + "_" + Name(c.frame) + "_" + (c.position == Position::kTop ? "Top" : "Bottom") +
         "_" + c.road;
}

// The first `width` characters of `text`, for a row the terminal cut.
std::string Cut(const std::string& text, std::optional<int> width) {
  if (!width) return text;
  std::size_t at = 0;
  for (int n = 0; n < *width && at < text.size(); ++n) {
    do ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  }
  std::string out = text.substr(0, at);
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Whether the rows above the one holding `anchor` (vrek's first row) read as
// the last rows of `history`, at least one of them, each as the terminal
// shows it after cutting it to `cut` columns. Where the terminal tells the
// rows that scrolled off the top, those count too, and all of `history` must
// be there: nothing of the frame may have scrolled into it.
::testing::AssertionResult ShellRowsKept(const EmulatorScreen& screen, const std::string& anchor,
                                         const std::vector<std::string>& history, std::optional<int> cut) {
  if (screen.Count(anchor) != 1) {
    return ::testing::AssertionFailure() << "\"" << anchor << "\" is on " << screen.Count(anchor) << " rows of\n"
                                         << screen.Text();
  }
  std::vector<std::string> rows = screen.history;
  for (int row = 0; row < screen.Find(anchor); ++row) rows.push_back(screen.rows[row].text);
  const int above = static_cast<int>(rows.size());
  const auto failure = [&] {
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    if (screen.has_history) {
      result << "with " << screen.history.size() << " rows of history, the last ones";
      for (std::size_t i = screen.history.size() > 5 ? screen.history.size() - 5 : 0; i < screen.history.size(); ++i) {
        result << " \"" << screen.history[i] << "\"";
      }
      result << ": ";
    }
    return result;
  };
  if (above == 0) return failure() << "no shell row is left above the frame in\n" << screen.Text();
  if (above > static_cast<int>(history.size())) {
    return failure() << above << " rows above the frame, more than the " << history.size()
                     << " that the shell wrote, in\n"
                     << screen.Text();
  }
  if (screen.has_history && above < static_cast<int>(history.size())) {
    return failure() << above << " rows above the frame instead of the shell's " << history.size() << ", in\n"
                     << screen.Text();
  }
  for (int row = 0; row < above; ++row) {
    const std::string expected = Cut(history[history.size() - above + row], cut);
    if (rows[row] != expected) {
      return failure() << "row " << row - above << " above the frame reads \"" << rows[row] << "\" instead of \""
                       << expected << "\" in\n"
                       << screen.Text();
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether the shell's rows are all there and unchanged, in order, ending
// with the one holding `marker`, and that row is there once: what holds in
// kitty when its cursor lost its row (see KittyLosesTheCursorsRow).
::testing::AssertionResult ShellRowsIntact(const EmulatorScreen& screen, const std::string& marker,
                                           const std::vector<std::string>& history) {
  std::vector<std::string> rows = screen.history;
  for (const auto& row : screen.rows) rows.push_back(row.text);
  int at = -1;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (rows[i] != marker) continue;
    if (at >= 0) return ::testing::AssertionFailure() << "\"" << marker << "\" is on two rows of\n" << screen.Text();
    at = i;
  }
  if (at < 0) return ::testing::AssertionFailure() << "no \"" << marker << "\" in\n" << screen.Text();
  const int first = at + 1 - static_cast<int>(history.size());
  if (first < 0) return ::testing::AssertionFailure() << "shell rows lost above \"" << marker << "\"";
  for (size_t i = 0; i < history.size(); ++i) {
    if (rows[first + i] != history[i]) {
      return ::testing::AssertionFailure()
             << "a shell row reads \"" << rows[first + i] << "\" instead of \"" << history[i] << "\" in\n"
             << screen.Text();
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether each text is on exactly one row, and every row below the one
// holding `last` (the frame's last row with text) is empty. Only rows from
// `from` on count.
::testing::AssertionResult FrameOnce(const EmulatorScreen& screen, const std::vector<std::string>& once,
                                     const std::string& last, int from = 0) {
  for (const std::string& text : once) {
    int count = 0;
    for (int row = from; row < static_cast<int>(screen.rows.size()); ++row) {
      count += screen.rows[row].text.find(text) != std::string::npos ? 1 : 0;
    }
    if (count != 1) {
      return ::testing::AssertionFailure() << "\"" << text << "\" is on " << count << " rows of\n" << screen.Text();
    }
  }
  const int end = screen.Find(last);
  if (end < 0) return ::testing::AssertionFailure() << "no \"" << last << "\" in\n" << screen.Text();
  for (int row = end + 1; row < static_cast<int>(screen.rows.size()); ++row) {
    if (!screen.rows[row].text.empty()) {
      return ::testing::AssertionFailure()
             << "row " << row << " below the frame reads \"" << screen.rows[row].text << "\" in\n"
             << screen.Text();
    }
  }
  return ::testing::AssertionSuccess();
}

// One run of vrek in the case's terminal, with what the shell wrote before
// it and what the checks look for in its frame.
class FrameRun {
 public:
  explicit FrameRun(const Case& c) : case_(c) {
    const bool load = c.frame != Frame::kForm;
    const std::string marker = load ? "$ vrek load" : "$ vrek add";
    std::string before;
    if (c.position == Position::kBottom) {
      before = "seq 1 60; ";
      for (int i = 1; i <= 60; ++i) history_.push_back(std::to_string(i));
    }
    // The line a shell's prompt and command would leave above the frame.
    before += "echo '" + marker + "'";
    history_.push_back(marker);
    if (c.frame == Frame::kForm) history_.push_back("");  // the form's first row is empty

    std::vector<std::string> names = {"alpha", "beta", "gamma"};
    if (c.frame == Frame::kThumbs) {
      names.back().clear();
      for (int i = 0; i < 12; ++i) names.back() += kThumb;
    }
    for (const std::string& name : names) {
      testing_support::WriteFile(
          home_.HostsDir() + "/" + name,
          "{\"secret\": \"s\", \"hostname\": \"db.example\", \"databaseName\": \"sales\", \"username\": \"ann\"}");
    }
    const testing_support::EmulatorOptions options = {
        .rows = c.start.rows, .cols = c.start.cols, .before = before, .after = "echo shell-after"};
    const std::vector<std::string> argv = testing_support::VrekArgv({load ? "load" : "add"});
    if (c.terminal == Terminal::kXterm) {
      session_ = std::make_unique<testing_support::XtermSession>(
          argv, testing_support::VrekEnv(home_.path(), {{"TERM", "xterm-256color"}}), options);
    } else {
      session_ = std::make_unique<testing_support::KittySession>(
          argv, testing_support::VrekEnv(home_.path(), {{"TERM", "xterm-kitty"}}), options);
    }
  }

  EmulatorSession& terminal() { return *session_; }

  // kitty 0.26 does not move its cursor up with the rows that a rewrap at the
  // window's bottom or a lower window pushes into its history: the cursor,
  // resting at the frame's top, then stands in the frame, and the frame is
  // drawn again from there.
  // The shell's rows stay whole, but rows of the old frame can be left above
  // the new one (in kitty's history or on the screen): kitty's own, as with
  // any program drawing in place, so only what holds is checked then.
  bool KittyLosesTheCursorsRow() const {
    if (case_.terminal != Terminal::kKitty || case_.steps.empty()) return false;
    return case_.position == Position::kBottom || case_.steps.front().rows < case_.start.rows;
  }

  // The text of vrek's first row, found by it.
  std::string Anchor() const { return case_.frame == Frame::kForm ? "> prod" : kTitle; }
  // The texts that each stand on one row of the frame.
  std::vector<std::string> Once() const {
    switch (case_.frame) {
      case Frame::kForm: return {"> prod", "[ Submit ]"};
      case Frame::kViewer: return {kTitle, kChooserHelp, "menu exits in", kViewerHelp};
      default:
        return {kTitle,          "alpha",     "beta", case_.frame == Frame::kThumbs ? kThumb : "gamma",
                "menu exits in", kChooserHelp};
    }
  }
  std::string LastRow() const {
    return case_.frame == Frame::kForm ? "[ Submit ]" : case_.frame == Frame::kViewer ? kViewerHelp : kChooserHelp;
  }

  // Whether everything holds on `screen`: the shell's rows above, the frame
  // once, nothing below; for the viewer also the chooser's rows above it.
  ::testing::AssertionResult Holds(const EmulatorScreen& screen) {
    if (KittyLosesTheCursorsRow()) {
      auto intact = ShellRowsIntact(screen, history_.back(), history_);
      if (!intact) return intact;
      int top = -1;
      for (int row = 0; row < static_cast<int>(screen.rows.size()); ++row) {
        if (screen.rows[row].text.starts_with(kTitle)) top = row;
      }
      return FrameOnce(screen, Once(), LastRow(), std::max(top, 0));
    }
    auto kept = ShellRowsKept(screen, Anchor(), history_, cut_);
    if (!kept) return kept;
    if (case_.frame == Frame::kForm && screen.Count("> ") != 5) {
      return ::testing::AssertionFailure() << screen.Count("> ") << " rows of inputs instead of 5 in\n"
                                           << screen.Text();
    }
    if (case_.frame == Frame::kViewer) {
      const int top = screen.Find(kTitle);
      for (std::size_t i = 0; i < chooser_.size(); ++i) {
        const int row = top + static_cast<int>(i);
        const std::string expected = Cut(chooser_[i], cut_);
        if (row >= static_cast<int>(screen.rows.size()) || screen.rows[row].text != expected) {
          return ::testing::AssertionFailure()
                 << "the chooser's row \"" << expected << "\" above the viewer is lost in\n"
                 << screen.Text();
        }
      }
    }
    return FrameOnce(screen, Once(), LastRow());
  }

  // Brings the frame up, with the form's long value typed or the viewer
  // opened, and keeps the chooser's rows that stand above the viewer.
  void Open() {
    EmulatorSession& t = terminal();
    ASSERT_TRUE(t.WaitForText(case_.frame == Frame::kForm ? "[ Submit ]" : kChooserHelp)) << t.last().Text();
    if (case_.frame == Frame::kForm) {
      t.Type("prod");
      t.Keys({"Tab"});
      t.Type(kLongHost);
      ASSERT_TRUE(t.WaitForText(kLongHost)) << t.last().Text();
    }
    if (case_.frame != Frame::kForm) {
      // The selected row and the one below it, told apart by their first
      // characters: the names are listed in the directory's order.
      const EmulatorScreen& screen = t.last();
      const int selected = screen.Find("[x] ");
      ASSERT_GE(selected, 0) << screen.Text();
      first_ = Cut(screen.rows[selected].text, 6);
      next_ = "[x] " + Cut(screen.rows[selected + 1].text, 6).substr(4);
    }
    if (case_.frame == Frame::kViewer) {
      t.Keys({"Return"});
      ASSERT_TRUE(t.WaitForText(kViewerHelp)) << t.last().Text();
      const EmulatorScreen& screen = t.last();
      for (int row = screen.Find(kTitle); row <= screen.Find(kChooserHelp); ++row) {
        chooser_.push_back(screen.rows[row].text);
      }
    }
  }

  // A key that changes the frame, and a wait until it has: the frame has
  // then been drawn after everything that came before, a resize included.
  // `forth` and the next call's opposite undo each other.
  void Nudge(bool forth) {
    EmulatorSession& t = terminal();
    const std::string before = t.Screen().Text();
    switch (case_.frame) {
      case Frame::kForm:
        t.Keys({forth ? "Q" : "BackSpace"});
        ASSERT_TRUE(t.WaitUntil([&](const EmulatorScreen& s) { return (s.Find("Q") >= 0) == forth; }))
            << t.last().Text();
        break;
      case Frame::kViewer:
        t.Keys({forth ? "j" : "k"});
        ASSERT_TRUE(t.WaitUntil([&](const EmulatorScreen& s) { return s.Text() != before; })) << before;
        break;
      default:
        t.Keys({forth ? "j" : "k"});
        ASSERT_TRUE(t.WaitUntil([&](const EmulatorScreen& s) { return s.Find(forth ? next_ : first_) >= 0; }))
            << t.last().Text();
    }
  }

  void Resize(const Size& size) {
    EmulatorSession& t = terminal();
    ASSERT_TRUE(t.Resize(size.rows, size.cols)) << t.last().Text();
    if (t.CutsLines()) cut_ = std::min(cut_.value_or(size.cols), size.cols);
  }

  void QuitAndCheck() {
    EmulatorSession& t = terminal();
    t.Keys({case_.frame == Frame::kForm ? "ctrl+c" : "q"});
    EXPECT_EQ(t.WaitExit(), 0);
    ASSERT_TRUE(t.WaitForText(kNext)) << t.last().Text();
    const EmulatorScreen& screen = t.last();
    switch (case_.frame) {
      case Frame::kForm:
        EXPECT_TRUE(ShellRowsKept(screen, Anchor(), history_, cut_));
        EXPECT_TRUE(PlainOutputBelowFrame(screen, "[ Submit ]", kNext));
        break;
      case Frame::kViewer:
        EXPECT_TRUE(ShellRowsKept(screen, kTitle, history_, cut_));
        EXPECT_EQ(screen.Find(kFarewell), -1) << screen.Text();
        EXPECT_TRUE(PlainOutputBelowFrame(screen, kViewerHelp, kNext));
        break;
      default:
        if (KittyLosesTheCursorsRow()) {
          EXPECT_TRUE(ShellRowsIntact(screen, history_.back(), history_));
          EXPECT_TRUE(PlainOutputBelowFrame(screen, kFarewell, kNext));
          break;
        }
        // The farewell takes the list's place: no copy of the list is left.
        EXPECT_TRUE(ShellRowsKept(screen, kFarewell, history_, cut_));
        EXPECT_EQ(screen.Find(kTitle), -1) << screen.Text();
        EXPECT_TRUE(PlainOutputBelowFrame(screen, kFarewell, kNext));
    }
  }

 private:
  Case case_;
  testing_support::TempHome home_;
  std::unique_ptr<EmulatorSession> session_;
  std::vector<std::string> history_;  // every row the shell (and vrek above its anchor) wrote
  std::vector<std::string> chooser_;  // the chooser's rows above the viewer
  std::optional<int> cut_;            // the narrowest width of a terminal that cuts lines
  std::string first_, next_;          // the chooser's selected row and the one below, selected
};

class FrameResize : public ::testing::TestWithParam<Case> {};

TEST_P(FrameResize, KeepsTheShellRowsAboveAndTheFrameOnce) {
  const Case& c = GetParam();
  std::optional<FrameRun> run;
  try {
    run.emplace(c);
  } catch (const testing_support::EmulatorUnavailable& unavailable) {
    GTEST_SKIP() << unavailable.what();
  }
  EmulatorSession& t = run->terminal();
  ASSERT_NO_FATAL_FAILURE(run->Open());
  // Both ways in the frame first.
  ASSERT_NO_FATAL_FAILURE(run->Nudge(true));
  ASSERT_NO_FATAL_FAILURE(run->Nudge(false));
  ASSERT_TRUE(run->Holds(t.Screen()));
  bool forth = true;
  for (const Size& size : c.steps) {
    ASSERT_NO_FATAL_FAILURE(run->Resize(size));
    ASSERT_NO_FATAL_FAILURE(run->Nudge(forth));
    forth = !forth;
    // A window lower than the start may show only a part of the frame; the
    // checks wait for a size that holds it all.
    if (size.rows < c.start.rows) continue;
    // A second's wait: the chooser's countdown redraws the frame meanwhile.
    EXPECT_TRUE(t.WaitUntil([&](const EmulatorScreen& screen) { return run->Holds(screen); }, std::chrono::seconds(1)))
        << "at " << size.rows << "x" << size.cols << ": " << run->Holds(t.last()).message();
  }
  if (!forth) {
    ASSERT_NO_FATAL_FAILURE(run->Nudge(false));
  }
  run->QuitAndCheck();
}

constexpr Size k80x24 = {24, 80};
constexpr Size k40x24 = {24, 40};
constexpr Size k132x43 = {43, 132};
constexpr Size k40x43 = {43, 40};
constexpr Size k40x12 = {12, 40};
constexpr Size k30x8 = {8, 30};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (Position position : {Position::kTop, Position::kBottom}) {
    for (Terminal terminal : {Terminal::kXterm, Terminal::kKitty}) {
      // Narrower than the frame's widest line, and back.
      cases.push_back({terminal, Frame::kChooser, position, "Narrow", k80x24, {k40x24, k80x24}});
      // Lower than the frame, and back.
      cases.push_back({terminal, Frame::kChooser, position, "Small", k40x12, {k30x8, k40x12}});
    }
    cases.push_back({Terminal::kXterm, Frame::kForm, position, "Narrow", k80x24, {k40x24, k80x24}});
    cases.push_back({Terminal::kXterm, Frame::kViewer, position, "Narrow", k132x43, {k40x43, k132x43}});
    cases.push_back({Terminal::kKitty, Frame::kChooser, position, "Still", k80x24, {}});
    cases.push_back({Terminal::kKitty, Frame::kThumbs, position, "Narrow", k80x24, {k40x24, k80x24}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Terminals, FrameResize, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

}  // namespace
