#pragma once
// What terminals draw, measured by printing each text and asking for the
// cursor position (scripts/measure-widths): xterm 379 and alacritty 0.11 (the
// sum of each code point's columns), tmux 3.3a, GNU screen 4.09, and kitty
// 0.26 (which widens a character before U+FE0F, draws a lone regional
// indicator two wide, gives Hangul vowel and final jamo a column each and
// draws a skin tone inside its emoji). A cluster takes the widest of them,
// so that no line is ever wider on the screen than it was measured.

#include <string>
#include <vector>

struct TerminalWidth {
  std::string text;
  int drawn;           // the widest any of the terminals drew
  int width;           // what the width model gives, never less
  const char* widest;  // the terminals that drew it that wide
};

inline std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

inline const std::vector<TerminalWidth>& TerminalWidths() {
  static const std::vector<TerminalWidth> widths = {
      // Spacing vowel signs take their own column.
      {"\u0915\u093F", 2, 2, "all but kitty"},              // Devanagari
      {"\u0995\u09BF", 2, 2, "all but kitty"},              // Bengali
      {"\u0B95\u0BBF", 2, 2, "all but kitty"},              // Tamil
      {"\u0B95\u0BCA", 2, 2, "all but kitty"},              // Tamil, a two-part sign
      {"\u0B95\u0BBE", 2, 2, "all but kitty"},              // Tamil, a sign that extends
      {"\u0E01\u0E33", 2, 2, "all"},                        // Thai sara am
      {"a\u0903", 2, 2, "all but kitty"},                   // after a Latin letter
      {"\u0915\u094D\u0937\u093F", 3, 3, "all but kitty"},  // a conjunct, two clusters
      {"\u0E01\u0E35", 1, 1, "all"},                        // a vowel above adds nothing
      // Emoji modifiers are a wide cell of their own.
      {"\U0001F44D\U0001F3FD", 4, 4, "all but kitty"},
      {"\U0001F44B\U0001F3FF", 4, 4, "all but kitty"},
      {"a\U0001F3FD", 3, 3, "all but kitty"},
      {"\U0001F3FD", 2, 2, "all but kitty"},
      {"\U0001F469\U0001F3FD\u200D\U0001F4BB", 6, 6, "xterm, screen, alacritty"},
      // Hangul jamo: a run of leading consonants is a run of wide cells.
      {"\u1100\u1100\u1100", 6, 6, "all"},
      {"\u1100\u1161\u11A8", 4, 4, "kitty"},
      {"\u1100\u1161", 3, 3, "kitty"},
      {"\uAC00\u11A8", 3, 3, "kitty"},
      {"\u1161", 1, 1, "kitty"},
      {"\u1100\u1160", 2, 3, "all"},  // the filler counts a column: one too many
      // A mark that goes before a number takes a column, alone too.
      {std::string("\u0600") + "1", 2, 2, "xterm, tmux"},
      {std::string("\u0600") + "12", 3, 3, "xterm, tmux"},
      {std::string("\u06DD") + "1", 2, 2, "xterm, tmux"},
      {std::string("\u0605") + "1", 2, 2, "xterm, tmux, screen"},
      {std::string("\U000110BD") + "1", 2, 2, "xterm, tmux, screen"},
      {"\u0600", 1, 1, "xterm, tmux"},
      // Joined sequences: only tmux draws a family as one emoji.
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 6, 6, "all but tmux"},
      {"\U0001F3F3\uFE0F\u200D\U0001F308", 4, 4, "kitty"},
      {"\u2764\u200D\U0001F525", 3, 3, "all but tmux"},
      // Regional indicators: a pair is one flag, one alone is wide in kitty.
      {"\U0001F1EB\U0001F1F7", 2, 2, "all"},
      {"\U0001F1EB\U0001F1F7\U0001F1E9", 4, 4, "kitty"},
      {"\U0001F1EB", 2, 2, "kitty"},
      // Presentation selectors, keycaps, tags, marks.
      {"\u2764\uFE0F", 2, 2, "kitty"},
      {"\U0001F600\uFE0E", 2, 2, "all but kitty"},
      {"#\uFE0F\u20E3", 2, 2, "kitty"},
      {"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 2, 2, "all"},
      {"a" + Repeated("\u0301", 100), 1, 1, "all"},
      {"\u4E2D\u6587", 4, 4, "all"},
      {"\u00AD", 1, 1, "all but kitty"},
      {"\u200B", 0, 0, "all"},
      {"a\u200D", 1, 1, "all"},
      // Narrow to Unicode, wide to terminals that follow the C library.
      {"\u3248", 2, 2, "xterm, tmux, screen"},
      {"\u4DC0", 2, 2, "xterm, tmux, screen"},
  };
  return widths;
}
