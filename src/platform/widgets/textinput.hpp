#pragma once
// A single-line text input: a plain value that a screen keeps in its state,
// hands messages to and draws inside its frame.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "colour/colour.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace widgets {

enum class EchoMode { Normal, Masked };

// Delivered by the blink command. Every input that gets one reacts: a focused
// input toggles its cursor and asks for the next blink, a blurred one hides it.
struct BlinkMsg {};

// The system clipboard's text, read in the background for the input `input`.
struct PasteMsg {
  int input = 0;
  std::string text;
};

// The text is kept as UTF-8; the cursor and the character limit count grapheme
// clusters (what a reader sees as one character), so "é" written as "e" and a
// combining accent is one character, and so is an emoji sequence.
//
// A key costs time in proportion to the characters it touches, not to the
// text: the text is kept with a gap at the cursor, so that typing there moves
// nothing after it; the cursor's character count is kept beside it; an edit
// splits only the text near it anew; and a drawing measures no more than the
// width it is given.
class TextInput {
 public:
  explicit TextInput(colour::Profile profile = colour::Profile::None);

  // Settings; a screen sets them after construction.
  std::string prompt = "> ";
  std::string placeholder;
  std::string placeholder_colour = "240";
  std::string text_colour;  // empty: the text is not painted
  std::chrono::milliseconds blink_interval{600};
  int char_limit = 0;  // 0: no limit
  EchoMode echo = EchoMode::Normal;
  std::string echo_character = "*";
  colour::Profile profile;  // the colour profile the colours are painted for
  // The columns the drawn line may take, prompt included; 0 for no limit. A
  // focused input whose line is wider shows the part of its text around the
  // cursor; a blurred one shows the start of its text.
  int width = 0;

  std::string Value() const;
  // Replaces the text (cut to the limit) and puts the cursor at its end.
  void SetValue(std::string_view text);
  // Cursor position in characters, 0 to the number of characters.
  int Position() const { return pos_; }
  void SetPosition(int pos);
  // The number of characters in the text.
  int Length() const { return length_; }

  // The number that a clipboard read started by this input carries.
  int Id() const { return id_; }

  bool Focused() const { return focused_; }
  bool CursorShown() const { return cursor_shown_; }
  // Focus shows the cursor at once; blur hides it.
  void Focus();
  void Blur();

  // The command that delivers the next BlinkMsg after the blink interval.
  term::Cmd Blink() const;

  // Only a focused input edits or blinks. A blurred input that gets any
  // message hides its cursor and returns no command.
  // A screen that is done with its old state moves it in, so that the text
  // is not copied for every key.
  std::pair<TextInput, term::Cmd> Update(const term::Msg& msg) const&;
  std::pair<TextInput, term::Cmd> Update(const term::Msg& msg) &&;
  // Update done on this input itself, for a screen that updates its own
  // copy of the input in place; returns the command.
  term::Cmd Apply(const term::Msg& msg);

  // The prompt, then the placeholder (text empty) or the text, with the cursor.
  std::string View() const;

 private:
  // The text before and after the cursor, on either side of the gap.
  std::string_view Before() const { return std::string_view(buf_).substr(0, at_); }
  std::string_view After() const { return std::string_view(buf_).substr(gap_end_); }
  std::size_t Size() const { return at_ + (buf_.size() - gap_end_); }
  // Moves the cursor, and the gap with it, to byte `at` of the text.
  void MoveGapTo(std::size_t at);
  // Writes `bytes` at the cursor, which moves on past them.
  void Put(std::string_view bytes);
  void Insert(std::string_view text);
  bool Splice(std::size_t from, std::size_t to, int removed, int before, std::string_view piece);
  void MoveLeft();
  void MoveRight();
  void WordLeft();
  void WordRight();
  term::Cmd HandleKey(const term::Key& key);
  // The bytes [first, last) of the text that the line shows.
  std::pair<std::size_t, std::size_t> Shown() const;

  int id_;
  std::string buf_;          // the text, with the gap [at_, gap_end_) in it
  std::size_t at_ = 0;       // the cursor as a byte offset, on a character boundary
  std::size_t gap_end_ = 0;  // where the text after the cursor begins in buf_
  int pos_ = 0;              // the characters before the cursor
  int length_ = 0;           // the characters of the whole text
  std::size_t window_ = 0;   // where the shown part began when last drawn scrolled
  bool focused_ = false;
  bool cursor_shown_ = false;
};

}  // namespace widgets
