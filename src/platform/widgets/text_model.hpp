#pragma once
// The text of a single-line input and its cursor, changed by named edits.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace widgets {

// The text is kept as UTF-8; the cursor counts grapheme clusters (what a
// reader sees as one character), so "é" written as "e" and a combining accent
// is one character, and so is an emoji sequence.
//
// An edit costs time in proportion to the characters it touches, not to the
// text: the text is kept with a gap at the cursor, so that typing there moves
// nothing after it; the cursor's character count is kept beside it; and an
// edit splits only the text near it anew.
class TextModel {
 public:
  // What an edit returns: the first byte of the text whose character
  // boundaries it may have moved (every boundary before it stayed where it
  // was), or kUnchanged when it changed nothing.
  static constexpr std::size_t kUnchanged = std::numeric_limits<std::size_t>::max();

  std::string Value() const { return std::string(Before()).append(After()); }
  // The text before and after the cursor, on either side of the gap.
  std::string_view Before() const { return std::string_view(buf_).substr(0, at_); }
  std::string_view After() const { return std::string_view(buf_).substr(gap_end_); }
  // The bytes of the text; the cursor as a byte offset, on a character boundary.
  std::size_t Size() const { return at_ + (buf_.size() - gap_end_); }
  std::size_t Cursor() const { return at_; }
  // The characters before the cursor, and in the whole text.
  int Position() const { return pos_; }
  int Length() const { return length_; }

  void Clear();

  // Inserts at the cursor as many characters of `text` as `limit` (0: none)
  // leaves room for, then puts the cursor after them. What a single line
  // cannot hold is dropped first: see SingleLine.
  std::size_t Insert(std::string_view text, int limit);
  // Remove the character before or under the cursor, everything after it or
  // everything before it.
  std::size_t DeleteBack();
  std::size_t DeleteForward();
  std::size_t KillToEnd();
  std::size_t KillToStart();

  // Cursor moves, by a character, by a word (blanks, then everything that is
  // not a blank), or to character `pos` (kept inside the text).
  void Left();
  void Right();
  void WordLeft();
  void WordRight();
  void MoveTo(int pos);

 private:
  // Moves the cursor, and the gap with it, to byte `at` of the text.
  void MoveGapTo(std::size_t at);
  // Writes `bytes` at the cursor, which moves on past them.
  void Put(std::string_view bytes);
  std::size_t Splice(std::size_t from, std::size_t to, int removed, int before, std::string_view piece, int limit);

  std::string buf_;          // the text, with the gap [at_, gap_end_) in it
  std::size_t at_ = 0;       // the cursor as a byte offset, on a character boundary
  std::size_t gap_end_ = 0;  // where the text after the cursor begins in buf_
  int pos_ = 0;              // the characters before the cursor
  int length_ = 0;           // the characters of the whole text
};

// What a single line can hold: a tab becomes a blank; line breaks and the
// other C0 and C1 control characters are dropped (a pasted text may hold any
// of them, and drawn raw they would move the cursor or start a sequence).
std::string SingleLine(std::string_view text);

}  // namespace widgets
