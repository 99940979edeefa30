/*
 * Drives a single-line text input through its update function and checks the text, the cursor
 * position and the drawn line that result. Keys, pastes and blinks go in as messages, each update
 * hands back the next state and perhaps a command, and the tests carry that state into the next
 * step. Positions and lengths count user-visible characters (grapheme clusters), while room on the
 * line counts terminal columns, so many cases use text where bytes, characters and columns differ.
 * Random edit runs with fixed seeds compare the input with a plain model that splits the whole
 * text again after each edit.
 */
#include "widgets/textinput.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/commands.hpp"
#include "support/desktop.hpp"
#include "support/keys.hpp"
#include "unicode/line_width.hpp"
#include "unicode/width.hpp"

namespace {

using term::Key;
using term::KeyType;
using testing_support::Ctrl;
using testing_support::kOff;
using testing_support::kRev;
using testing_support::Named;
using testing_support::Rune;
using widgets::TextInput;

// The value goes in before the position, since a position only has meaning within the text it
// counts. With the profile at None the drawn line holds no colour codes, though the cursor cell is
// still marked with kRev and kOff.
TextInput Focused(const std::string& text, int pos) {
  TextInput input;
  input.profile = colour::Profile::None;
  input.SetValue(text);
  input.SetPosition(pos);
  input.Focus();
  return input;
}

// Update returns the next input and a command; the command is dropped here, so tests that need it
// call Update themselves. The argument is left as it was, and a caller that wants to go on must
// keep the result.
TextInput Send(const TextInput& input, const Key& key) { return input.Update(term::KeyMsg{key}).first; }

struct EditCase {
  const char* name;
  std::string text;
  int pos;
  Key key;
  std::string want_text;
  int want_pos;
};

// Word moves skip blanks first and then the word. From 9 in "one two  ", alt+left passes two
// blanks to 7 and then "two" to 4; from 3 in "one  two", alt+right passes two blanks to 5 and then
// the word to 8. Keys at either end of the text, and keys that edit nothing, must leave both text
// and position alone.
TEST(TextInput, EditingKeys) {
  const std::vector<EditCase> cases = {
      {"insert in the middle", "ac", 1, Rune("b"), "abc", 2},
      {"insert a blank", "ab", 2, Rune(" "), "ab ", 3},
      {"insert a wide character", "ab", 1, Rune("中"), "a中b", 2},
      {"alt with another letter inserts it", "ab", 2, Rune("c", true), "abc", 3},
      {"backspace", "abc", 2, Named(KeyType::Backspace), "ac", 1},
      {"backspace at the start", "abc", 0, Named(KeyType::Backspace), "abc", 0},
      {"backspace removes a whole cluster", "xe\u0301", 2, Named(KeyType::Backspace), "x", 1},
      {"left", "abc", 2, Named(KeyType::Left), "abc", 1},
      {"left at the start", "abc", 0, Named(KeyType::Left), "abc", 0},
      {"right", "abc", 1, Named(KeyType::Right), "abc", 2},
      {"right at the end", "abc", 3, Named(KeyType::Right), "abc", 3},
      {"right over a flag", "\U0001F1EB\U0001F1F7x", 0, Named(KeyType::Right), "\U0001F1EB\U0001F1F7x", 1},
      {"alt+left skips blanks then a word", "one two  ", 9, Named(KeyType::Left, true), "one two  ", 4},
      {"alt+left from inside a word", "one two", 6, Named(KeyType::Left, true), "one two", 4},
      {"alt+b", "one two", 4, Rune("b", true), "one two", 0},
      {"alt+right skips blanks then a word", "one  two", 3, Named(KeyType::Right, true), "one  two", 8},
      {"alt+f", "one two", 0, Rune("f", true), "one two", 3},
      {"ctrl+a", "abc", 2, Ctrl('a'), "abc", 0},
      {"home", "abc", 2, Named(KeyType::Home), "abc", 0},
      {"ctrl+e", "abc", 1, Ctrl('e'), "abc", 3},
      {"end", "abc", 0, Named(KeyType::End), "abc", 3},
      {"ctrl+d", "abc", 1, Ctrl('d'), "ac", 1},
      {"delete", "abc", 0, Named(KeyType::Delete), "bc", 0},
      {"delete at the end", "abc", 3, Named(KeyType::Delete), "abc", 3},
      {"ctrl+k", "abcd", 1, Ctrl('k'), "a", 1},
      {"ctrl+u", "abcd", 3, Ctrl('u'), "d", 0},
      {"esc changes nothing", "abc", 1, Named(KeyType::Esc), "abc", 1},
      {"enter changes nothing", "abc", 1, Named(KeyType::Enter), "abc", 1},
      {"up changes nothing", "abc", 1, Named(KeyType::Up), "abc", 1},
  };
  for (const EditCase& c : cases) {
    // Each row starts from a fresh input, so no case depends on the one before it.
    TextInput after = Send(Focused(c.text, c.pos), c.key);
    EXPECT_EQ(after.Value(), c.want_text) << c.name;
    EXPECT_EQ(after.Position(), c.want_pos) << c.name;
  }
}

// The position is 1 before and after: the mark adds bytes but no character. An input that simply
// added one per inserted rune would end up past the end of the text.
TEST(TextInput, CombiningMarkJoinsThePreviousCharacter) {
  TextInput input = Send(Focused("e", 1), Rune("\u0301"));
  EXPECT_EQ(input.Value(), "e\u0301");
  EXPECT_EQ(input.Length(), 1);
  EXPECT_EQ(input.Position(), 1);
}

// The three accepted characters take 2, 3 and 4 bytes, nine in all, yet count as three against the
// limit. The "x" would be the fourth and is refused.
TEST(TextInput, LimitCountsCharactersNotBytes) {
  TextInput input = Focused("", 0);
  input.char_limit = 3;
  for (const char* c : {"é", "中", "\U0001F600", "x"}) {
    input = Send(input, Rune(c));
  }
  EXPECT_EQ(input.Value(), "é中\U0001F600");
  EXPECT_EQ(input.Length(), 3);

  // A paste fills up to the limit and no further.
  testing_support::Desktop desktop;
  testing_support::ScopedEnv display("DISPLAY", ":0");
  testing_support::FakeTool(desktop.bin, "xclip", "printf bcdef");
  TextInput paste = Focused("a", 1);
  paste.char_limit = 4;
  // The key itself leaves the text alone. It only returns a command, and the clipboard's text
  // arrives later in a message of its own.
  auto [with_paste, cmd] = paste.Update(term::KeyMsg{Ctrl('v')});
  EXPECT_TRUE(cmd) << "ctrl+v starts a clipboard read";
  EXPECT_EQ(with_paste.Value(), "a");
  const auto* read = std::get_if<term::TaskCmd>(&cmd.action);
  // get_if yields null if the command holds another kind of action, so the test must stop here
  // before the pointer is used.
  ASSERT_NE(read, nullptr);
  // The test does the runtime's part: it runs the task and feeds its message back to the input.
  // One of four characters is taken, so of "bcdef" only "bcd" goes in.
  const TextInput pasted = with_paste.Update(read->work()).first;
  EXPECT_EQ(pasted.Value(), "abcd");
  EXPECT_EQ(pasted.Position(), 4);
}

TEST(TextInput, PasteGoesOnlyToTheInputThatAskedAndIsCleaned) {
  TextInput a = Focused("", 0);
  TextInput b = Focused("", 0);
  // Different ids are the precondition for the next check: with equal ones, b would rightly accept
  // the paste addressed to a.
  ASSERT_NE(a.Id(), b.Id());
  a.char_limit = 5;
  EXPECT_TRUE(b.Update(widgets::PasteMsg{a.Id(), "x"}).first.Value().empty());
  // The limit applies after the cleaning. The tab becomes a blank and the line ending, ESC and
  // U+009B vanish, which leaves "a bcdefgh", cut to five characters. Cutting first would count the
  // line ending and lose the "d".
  TextInput pasted = a.Update(widgets::PasteMsg{a.Id(),
                                                "a\tb\r\nc\x1b\u009b"
                                                "defgh"})
                         .first;
  EXPECT_EQ(pasted.Value(), "a bcd") << "tab to blank, controls dropped, cut at the limit";
  EXPECT_EQ(pasted.Position(), 5);
  // A copy is a later state of the same input.
  TextInput copy = a;
  // Update returns a new object for each state, so the id has to survive copying for a paste to
  // reach the input that asked for it some messages earlier.
  EXPECT_EQ(copy.Id(), a.Id());
}

TEST(TextInput, ATerminalsPasteIsInsertedAsTheClipboardsText) {
  const std::string text =
      "a\tb\r\nc\x1b\u009b"
      "defgh";
  TextInput from_clipboard = Focused("", 0);
  from_clipboard.char_limit = 5;
  // Copied before either paste, so both start with the same text, cursor and limit and differ only
  // in the message they get.
  TextInput from_terminal = from_clipboard;
  from_clipboard = from_clipboard.Update(widgets::PasteMsg{from_clipboard.Id(), text}).first;
  from_terminal = from_terminal.Update(term::PastedMsg{text}).first;
  EXPECT_EQ(from_terminal.Value(), "a bcd");
  EXPECT_EQ(from_terminal.Value(), from_clipboard.Value());
  EXPECT_EQ(from_terminal.Position(), from_clipboard.Position());

  // A terminal's paste carries no id, so focus alone decides whether an input takes it.
  TextInput blurred = Focused("x", 1);
  blurred.Blur();
  EXPECT_EQ(blurred.Update(term::PastedMsg{"y"}).first.Value(), "x");
}

TEST(TextInput, BlurredInputIgnoresKeysAndHidesItsCursor) {
  TextInput input = Focused("abc", 3);
  input.Blur();
  EXPECT_FALSE(input.CursorShown());
  auto [after, cmd] = input.Update(term::KeyMsg{Rune("x")});
  EXPECT_EQ(after.Value(), "abc");
  EXPECT_FALSE(cmd);
  auto [blinked, blink_cmd] = input.Update(widgets::BlinkMsg{});
  EXPECT_FALSE(blinked.CursorShown());
  EXPECT_FALSE(blink_cmd) << "a blurred input ends its blink chain";
}

// Each BlinkMsg flips the cursor and returns a 600 ms tick that delivers the next one, so a
// focused input keeps itself blinking. Two messages in a row bring the cursor back to where it
// began.
TEST(TextInput, FocusedInputTogglesOnBlinkAndAsksForTheNext) {
  TextInput input = Focused("", 0);
  ASSERT_TRUE(input.CursorShown());
  auto [off, cmd] = input.Update(widgets::BlinkMsg{});
  EXPECT_FALSE(off.CursorShown());
  ASSERT_TRUE(cmd);
  EXPECT_TRUE(testing_support::IsTick<widgets::BlinkMsg>(cmd, std::chrono::milliseconds(600)));
  EXPECT_TRUE(off.Update(widgets::BlinkMsg{}).first.CursorShown());
  // An editing key brings a hidden cursor back.
  EXPECT_TRUE(Send(off, Named(KeyType::Left)).CursorShown());
}

TEST(TextInput, View) {
  struct ViewCase {
    const char* name;
    TextInput input;
    std::string want;
  };
  // The cursor is placed while the input is focused and the blur comes last, so a blurred case
  // differs from its focused twin in focus alone.
  auto make = [](const std::string& text, int pos, bool focus) {
    TextInput input = Focused(text, pos);
    if (!focus) {
      input.Blur();
    }
    return input;
  };
  TextInput placeholder = make("", 0, true);
  placeholder.placeholder = "filename";
  TextInput placeholder_blurred = placeholder;
  placeholder_blurred.Blur();
  // A mask has a star per column, not per character: "a中b" takes 1 + 2 + 1 columns and shows four
  // stars, and the cursor on the wide character covers two of them.
  TextInput masked = make("a中b", 1, true);
  masked.echo = widgets::EchoMode::Masked;
  TextInput masked_blurred = masked;
  masked_blurred.Blur();
  TextInput coloured = make("ab", 1, true);
  coloured.profile = colour::Profile::Ansi256;
  coloured.text_colour = "205";
  coloured.prompt = "$ ";
  TextInput coloured_placeholder = placeholder;
  coloured_placeholder.profile = colour::Profile::Ansi256;
  TextInput coloured_placeholder_blurred = coloured_placeholder;
  coloured_placeholder_blurred.Blur();
  // Taken from the copy that still has focus, because a blurred input does not act on a blink. One
  // BlinkMsg then hides the cursor while the input stays focused, a state that differs from
  // blurring.
  TextInput coloured_placeholder_hidden = coloured_placeholder;
  coloured_placeholder_hidden.text_colour = "205";
  coloured_placeholder_hidden = coloured_placeholder_hidden.Update(widgets::BlinkMsg{}).first;

  const std::vector<ViewCase> cases = {
      {"cursor at the end is a blank cell", make("abc", 3, true), std::string("> abc") + kRev + " " + kOff},
      {"cursor inside the text", make("abc", 1, true), std::string("> a") + kRev + "b" + kOff + "c"},
      {"blurred keeps the end cell", make("abc", 3, false), "> abc "},
      {"blurred with the cursor inside shows the whole text", make("abc", 1, false), "> abc"},
      {"blurred with the cursor at the start shows the whole text", make("abc", 0, false), "> abc"},
      {"placeholder's first letter is the cursor", placeholder, std::string("> ") + kRev + "f" + kOff + "ilename"},
      {"placeholder without cursor", placeholder_blurred, "> filename"},
      {"placeholder colour under 256 colours", coloured_placeholder,
       std::string("> ") + kRev + "f" + kOff + "\x1b[38;5;240milename\x1b[0m"},
      {"hidden cursor: the first letter is a plain text cell", coloured_placeholder_blurred,
       "> f\x1b[38;5;240milename\x1b[0m"},
      {"hidden cursor: the first letter in the text colour", coloured_placeholder_hidden,
       "> \x1b[38;5;205mf\x1b[0m\x1b[38;5;240milename\x1b[0m"},
      {"masked: one star per column", masked, std::string("> *") + kRev + "**" + kOff + "*"},
      {"masked without cursor", masked_blurred, "> ****"},
      {"text colour around the cursor", coloured, std::string("$ \x1b[38;5;205ma\x1b[0m") + kRev + "b" + kOff},
  };
  for (const ViewCase& c : cases) {
    EXPECT_EQ(c.input.View(), c.want) << c.name;
  }
}

// The editing rules worked out on the whole text, the plain way: split it all
// into characters, edit, split it all again.
struct WholeText {
  std::string text;
  // Counted in characters from 0 to Length(); ByteAt turns it into an offset in the text.
  int pos = 0;

  // The views point into `text`, so they hold only until the next edit; every caller therefore
  // splits afresh.
  std::vector<std::string_view> Cells() const { return unicode::Graphemes(text); }
  // Adds up the sizes of the first p characters: in "a中b", 2 gives 1 + 3 = 4. p must not exceed
  // Length(), as the index is not checked.
  std::size_t ByteAt(int p) const {
    std::size_t at = 0;
    std::vector<std::string_view> cells = Cells();
    for (int i = 0; i < p; ++i) at += cells[static_cast<std::size_t>(i)].size();
    return at;
  }
  // The cursor goes after the character holding the byte before `end`.
  void CursorBefore(std::size_t end) {
    // Counts the characters that start before `end`. If `end` falls inside a character, as it can
    // once neighbours have joined, the cursor lands after the whole of it.
    pos = 0;
    for (std::size_t start = 0; std::string_view cell : Cells()) {
      if (start >= end) break;
      start += cell.size();
      ++pos;
    }
  }
  // The offset is taken from the old split, the cursor from the new one. Inserting U+0301 after
  // "e" gives at = 1 and an end of 3; one character starts before that, so the cursor stays at 1.
  void Insert(const std::string& piece) {
    std::size_t at = ByteAt(pos);
    text.insert(at, piece);
    CursorBefore(at + piece.size());
  }
  // Both offsets are worked out before the text changes. Removing the "x" between two regional
  // indicators makes them one flag: begin is 4, the flag starts at 0, and the cursor goes to 1,
  // behind the flag.
  void Erase(int from, int to) {
    std::size_t begin = ByteAt(from);
    text.erase(begin, ByteAt(to) - begin);
    CursorBefore(begin);
  }
  int Length() const { return static_cast<int>(Cells().size()); }
};

// Thousands of edits with characters that join, pair up or stand alone: the
// input, which splits only near each edit, always agrees with the whole split.
TEST(TextInputLongText, EditsAgreeWithSplittingTheWholeText) {
  const std::vector<std::string> pieces = {"a",          " ",      "\u0301",     "\u200D", "\U0001F1EB",
                                           "\U0001F468", "\uFE0F", "\u1100",     "\u1161", "\u11A8",
                                           "中",         "\u0600", "\U0001F3FD", "z",      "é"};
  // A fixed seed repeats the same edits on every run, so a failing step number can be reproduced.
  std::mt19937 random(7);
  TextInput input = Focused("", 0);
  WholeText whole;
  for (int step = 0; step < 4000; ++step) {
    // Half of the steps insert, and the other five actions get a tenth each, so the text tends to
    // grow and edits fall among many neighbours.
    const int what = static_cast<int>(random() % 10);
    const int length = whole.Length();
    if (what < 5) {
      const std::string& piece = pieces[random() % pieces.size()];
      input = Send(input, Rune(piece));
      whole.Insert(piece);
    } else if (what == 5) {
      input = Send(input, Named(KeyType::Backspace));
      if (whole.pos > 0) whole.Erase(whole.pos - 1, whole.pos);
    } else if (what == 6) {
      input = Send(input, Named(KeyType::Delete));
      if (whole.pos < length) whole.Erase(whole.pos, whole.pos + 1);
    } else if (what == 7) {
      input = Send(input, Named(KeyType::Left));
      whole.pos = std::max(0, whole.pos - 1);
    } else if (what == 8) {
      input = Send(input, Named(KeyType::Right));
      whole.pos = std::min(length, whole.pos + 1);
    } else {
      // The extra one makes the place after the last character a possible target: a length of 3
      // gives 0 to 3.
      const int to = static_cast<int>(random() % static_cast<unsigned>(length + 1));
      input.SetPosition(to);
      whole.pos = to;
    }
    // These stop at the first disagreement, since every later step would build on a state that is
    // already wrong.
    ASSERT_EQ(input.Value(), whole.text) << "step " << step;
    ASSERT_EQ(input.Length(), whole.Length()) << "step " << step;
    ASSERT_EQ(input.Position(), whole.pos) << "step " << step;
    // The cursor cell starts at the character the position counts to.
    const std::string view = input.View();
    ASSERT_EQ(view.substr(0, view.find(kRev)), "> " + whole.text.substr(0, whole.ByteAt(whole.pos))) << "step " << step;
  }
  // The two keys together empty the text from any position: ctrl+k removes what follows the
  // cursor, which leaves it at the end, and ctrl+u then removes all that precedes it.
  input = Send(input, Ctrl('k'));
  whole.Erase(whole.pos, whole.Length());
  EXPECT_EQ(input.Length(), whole.Length());
  input = Send(input, Ctrl('u'));
  EXPECT_EQ(input.Value(), "");
  EXPECT_EQ(input.Length(), 0);
}

// A line on a terminal `width` columns wide, the text `text` typed in and the
// cursor `left` characters back from its end.
TextInput Narrow(const std::string& text, int width, int left = 0) {
  TextInput input = Focused("", 0);
  // Set before the typing, because the part shown depends on the path the cursor took and not just
  // on where it is: the window stays put until the cursor would leave it. A width of 0 sets no
  // limit.
  input.width = width;
  for (const term::Key& key : testing_support::Typing(text)) input = Send(input, key);
  for (int i = 0; i < left; ++i) input = Send(input, Named(KeyType::Left));
  return input;
}

// The prompt takes two columns. At width 8 that leaves six: five letters and the blank end cell
// while the cursor is at the end, or six letters when it is on one. At width 7 the five left hold
// two wide characters, and the odd column stays empty rather than show half of a third.
TEST(TextInputLongText, LineWiderThanTheTerminalShowsTheTextAroundTheCursor) {
  struct Case {
    const char* name;
    TextInput input;
    std::string want;
  };
  TextInput home = Send(Narrow("abcdefghij", 8), Named(KeyType::Home));
  TextInput masked = Narrow("abcdefghij", 8, 3);
  masked.echo = widgets::EchoMode::Masked;
  TextInput hidden = Narrow("abcdefghij", 8).Update(widgets::BlinkMsg{}).first;
  TextInput blurred = Narrow("abcdefghij", 8, 4);
  blurred.Blur();
  TextInput fits_blurred_home = Send(Narrow("abc", 8), Named(KeyType::Home));
  fits_blurred_home.Blur();
  // Six letters fill the six columns exactly, so the end cell that a blurred input otherwise keeps
  // has to give way.
  TextInput just_fits_blurred = Narrow("abcdef", 8);
  just_fits_blurred.Blur();
  const std::vector<Case> cases = {
      {"a line that fits is drawn as before", Narrow("abcde", 8), std::string("> abcde") + kRev + " " + kOff},
      {"typing at the end keeps the cursor at the right edge", Narrow("abcdefghij", 8),
       std::string("> fghij") + kRev + " " + kOff},
      {"moving left inside the window does not scroll it", Narrow("abcdefghij", 8, 3),
       std::string("> fg") + kRev + "h" + kOff + "ij"},
      {"moving past its left edge scrolls by one", Narrow("abcdefghij", 8, 6),
       std::string("> ") + kRev + "e" + kOff + "fghij"},
      {"home shows the start", home, std::string("> ") + kRev + "a" + kOff + "bcdef"},
      {"wide characters never split", Narrow("中中中中", 7), std::string("> 中中") + kRev + " " + kOff},
      {"wide characters with the cursor on one", Narrow("中中中中", 7, 3),
       std::string("> ") + kRev + "中" + kOff + "中"},
      {"masked, one star per column", masked, std::string("> **") + kRev + "*" + kOff + "**"},
      {"hidden cursor, the same window", hidden, "> fghij "},
      {"blurred shows the start, cut at the edge", blurred, "> abcdef"},
      {"blurred with the cursor at the start, a text that fits shows whole", fits_blurred_home, "> abc"},
      {"blurred, a text that just fits has no end cell past the edge", just_fits_blurred, "> abcdef"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.input.View(), c.want) << c.name;
  }
}

TEST(TextInputLongText, AFormatCharacterThatWouldReorderTheLineIsDrawnAsTheChooserShowsIt) {
  const std::string typed =
      "ab\u202E"
      "cd";
  EXPECT_EQ(Narrow(typed, 0).Value(), typed) << "kept as typed";
  // Only the drawing changes: the value keeps the real character, and the view shows its escape in
  // place.
  EXPECT_EQ(Narrow(typed, 0).View(), std::string("> ab\\u202Ecd") + kRev + " " + kOff);
  // Three steps back from the end pass "d", "c" and the format character, which counts as one; the
  // cursor then covers its whole escape.
  EXPECT_EQ(Narrow(typed, 0, 3).View(), std::string("> ab") + kRev + "\\u202E" + kOff + "cd");
  // Its escape takes six columns of the window.
  EXPECT_EQ(Narrow(typed, 12).View(), std::string("> b\\u202Ecd") + kRev + " " + kOff);
  // Seven columns remain after the prompt. "ab" takes two and the escape needs six, so the line
  // ends before it.
  TextInput blurred = Narrow(typed, 9);
  blurred.Blur();
  EXPECT_EQ(blurred.View(), "> ab") << "an escape is never cut";
}

// A screen may change the width or the prompt after the last key, as the
// form does on a resize or a focus change: the next drawing fits the new room.
TEST(TextInputLongText, AWidthOrPromptChangedAfterTheLastKeyIsDrawnFor) {
  TextInput wider = Narrow("abcdefghij", 8);
  ASSERT_EQ(wider.View(), std::string("> fghij") + kRev + " " + kOff);
  // The width is a plain field, so no message tells the input of the change; View itself has to
  // work out the window again. Ten columns now hold nine letters and the end cell.
  wider.width = 12;
  EXPECT_EQ(wider.View(), std::string("> bcdefghij") + kRev + " " + kOff);
  TextInput longer_prompt = Narrow("abcdefghij", 8);
  // Five columns of prompt leave three of the eight: two letters and the end cell.
  longer_prompt.prompt = "$$$$ ";
  EXPECT_EQ(longer_prompt.View(), std::string("$$$$ ij") + kRev + " " + kOff);
}

// A cluster whose first part is a plain ASCII character (a keycap, a letter
// with a mark) is stepped whole: a blurred line never draws more columns than
// its width, whichever character the cursor was left on.
TEST(TextInputLongText, ABlurredLineNeverTakesMoreColumnsThanItsWidth) {
  const std::vector<std::string> texts = {
      "1\uFE0F\u20E3", "#\uFE0F\u20E3x", "a1\uFE0F\u20E3b", "ab1\uFE0F\u20E3", "e\u0301\u0302xyz", "x\u200D\U0001F468",
  };
  for (const std::string& text : texts) {
    // The length is in characters, so `left` runs over every cursor position from the end of the
    // text to its start.
    const int length = Narrow(text, 0).Length();
    for (int width = 3; width <= 8; ++width) {
      for (int left = 0; left <= length; ++left) {
        TextInput input = Narrow(text, width, left);
        input.Blur();
        const std::string view = input.View();
        EXPECT_LE(unicode::LineWidth(view), width) << testing::PrintToString(text) << " in " << width
                                                   << " columns, cursor " << left << " from the end: " << view;
        ASSERT_EQ(view.substr(0, 2), "> ");
        // The start of the text, or all of it and the end cell.
        const std::string shown = view.substr(2);
        // An empty part passes too, and has to: at width 3 a single column is left for text, too
        // few for a keycap, which takes two.
        EXPECT_TRUE(text.starts_with(shown) || shown == text + " ") << view;
      }
    }
  }
}

TEST(TextInputLongText, TheCursorStaysOnTheTerminalWhateverTheEdit) {
  // Every frame fits the width and holds the cursor cell (a wide character
  // needs four columns: two for the prompt, two for itself).
  std::mt19937 random(11);
  // The mix joins marks to what precedes them, puts narrow next to wide and jumps between the
  // ends, so the window must both scroll and adjust to characters that change under it.
  const std::vector<term::Key> keys = {Rune("x"),
                                       Rune("中"),
                                       Rune("\u0301"),
                                       Named(KeyType::Left),
                                       Named(KeyType::Right),
                                       Named(KeyType::Backspace),
                                       Named(KeyType::Home),
                                       Named(KeyType::End),
                                       Named(KeyType::Left, true),
                                       Rune(" ")};
  for (int width : {4, 9, 20}) {
    TextInput input = Narrow("", width);
    for (int step = 0; step < 1500; ++step) {
      input = Send(input, keys[random() % keys.size()]);
      const std::string view = input.View();
      const std::size_t rev = view.find(kRev);
      // Checked before the marks are cut out below, since erasing at npos would throw instead of
      // reporting the step.
      ASSERT_NE(rev, std::string::npos) << width << " columns, step " << step;
      std::string shown = view;
      // The marks take no room on a terminal, but DisplayWidth would count the printable
      // characters after their ESC, so they go before the line is measured.
      for (std::string_view mark : {std::string_view(kRev), std::string_view(kOff)}) {
        shown.erase(shown.find(mark), mark.size());
      }
      ASSERT_LE(unicode::DisplayWidth(shown), width) << width << " columns, step " << step << ": " << view;
    }
  }
}

}  // namespace
