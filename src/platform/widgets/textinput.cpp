#include "widgets/textinput.hpp"

#include <atomic>
#include <limits>
#include <vector>

#include "unicode/utf8.hpp"
#include "unicode/width.hpp"
#include "widgets/clipboard.hpp"

namespace widgets {
namespace {

// The kind of ctrl+<letter> is the letter's control code, 1 for ctrl+a.
constexpr int Ctrl(char letter) { return letter - 'a' + 1; }
constexpr int Kind(term::KeyType type) { return static_cast<int>(type); }

// Each input gets its own number, so that a clipboard read started by one
// input is never inserted into another. Copies of an input are later states
// of the same input and keep its number.
int NextId() {
  static std::atomic<int> next{1};
  return next++;
}

// What a single line can hold: a tab becomes a blank; line breaks and the
// other C0 and C1 control characters are dropped (a pasted text may hold any
// of them, and drawn raw they would move the cursor or start a sequence).
std::string SingleLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t') {
      out += ' ';
    } else if (unicode::IsC1ControlAt(text, i)) {
      ++i;  // and its second byte
    } else if (byte >= 0x20 && byte != 0x7f) {
      out += text[i];
    }
  }
  return out;
}

bool IsSpace(std::string_view cluster) { return cluster == " "; }

std::string Reverse(std::string_view cell) { return "\x1b[7m" + std::string(cell) + "\x1b[0m"; }

std::string Join(const std::vector<std::string>& cells, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < cells.size(); ++i) {
    out += cells[i];
  }
  return out;
}

}  // namespace

TextInput::TextInput() : profile(colour::Current()), id_(NextId()) {}

int TextInput::Length() const { return static_cast<int>(unicode::Graphemes(value_).size()); }

void TextInput::SetValue(std::string_view text) {
  value_.clear();
  pos_ = 0;
  Insert(text);
}

void TextInput::SetPosition(int pos) {
  int length = Length();
  pos_ = pos < 0 ? 0 : pos > length ? length : pos;
}

void TextInput::Focus() {
  focused_ = true;
  cursor_shown_ = true;
}

void TextInput::Blur() {
  focused_ = false;
  cursor_shown_ = false;
}

term::Cmd TextInput::Blink() const {
  return term::Tick(blink_interval, [] { return term::Msg(BlinkMsg{}); });
}

// Inserts at the cursor as many characters of `text` as the limit leaves room
// for, then puts the cursor after them. The text is split into characters
// afresh, since an inserted combining mark joins the character before it.
void TextInput::Insert(std::string_view text) {
  std::string clean = SingleLine(text);
  std::vector<std::string_view> added = unicode::Graphemes(clean);
  std::vector<std::string_view> cells = unicode::Graphemes(value_);
  std::size_t room = std::numeric_limits<std::size_t>::max();
  if (char_limit > 0) {
    room = cells.size() >= static_cast<std::size_t>(char_limit) ? 0 : char_limit - cells.size();
  }
  std::string piece;
  for (std::size_t i = 0; i < added.size() && i < room; ++i) {
    piece += added[i];
  }
  if (piece.empty()) {
    return;
  }
  std::size_t at = 0;
  for (int i = 0; i < pos_ && i < static_cast<int>(cells.size()); ++i) {
    at += cells[static_cast<std::size_t>(i)].size();
  }
  std::string next = value_;
  next.insert(at, piece);
  std::vector<std::string_view> after = unicode::Graphemes(next);
  if (char_limit > 0 && after.size() > static_cast<std::size_t>(char_limit)) {
    return;  // the new text would split into more characters than allowed
  }
  // The cursor goes after the character that holds the last inserted byte.
  std::size_t end = at + piece.size();
  std::size_t start = 0;
  int pos = 0;
  for (std::string_view cell : after) {
    if (start >= end) {
      break;
    }
    start += cell.size();
    ++pos;
  }
  value_ = std::move(next);
  pos_ = pos;
}

// Removes the characters [from, to) and puts the cursor where they were.
void TextInput::Erase(int from, int to) {
  std::vector<std::string_view> cells = unicode::Graphemes(value_);
  std::size_t begin = 0;
  std::size_t end = 0;
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    std::size_t size = cells[static_cast<std::size_t>(i)].size();
    if (i < from) {
      begin += size;
    }
    if (i < to) {
      end += size;
    }
  }
  value_.erase(begin, end - begin);
  // Count the characters before the cut anew: removing a character between a
  // letter and a combining mark joins the two.
  std::size_t start = 0;
  int pos = 0;
  for (std::string_view cell : unicode::Graphemes(value_)) {
    if (start >= begin) {
      break;
    }
    start += cell.size();
    ++pos;
  }
  pos_ = pos;
}

// A word move skips blanks, then everything that is not a blank.
int TextInput::WordLeft() const {
  std::vector<std::string_view> cells = unicode::Graphemes(value_);
  int i = pos_;
  while (i > 0 && IsSpace(cells[static_cast<std::size_t>(i - 1)])) {
    --i;
  }
  while (i > 0 && !IsSpace(cells[static_cast<std::size_t>(i - 1)])) {
    --i;
  }
  return i;
}

int TextInput::WordRight() const {
  std::vector<std::string_view> cells = unicode::Graphemes(value_);
  int n = static_cast<int>(cells.size());
  int i = pos_;
  while (i < n && IsSpace(cells[static_cast<std::size_t>(i)])) {
    ++i;
  }
  while (i < n && !IsSpace(cells[static_cast<std::size_t>(i)])) {
    ++i;
  }
  return i;
}

std::pair<TextInput, term::Cmd> TextInput::HandleKey(const term::Key& key) const {
  using term::KeyType;
  TextInput next = *this;
  // Any editing key shows the cursor, so the user sees where the edit landed.
  next.cursor_shown_ = true;
  int length = Length();
  switch (Kind(key.type)) {
    case Kind(KeyType::Runes):
      if (key.alt && key.text == "b") {
        next.pos_ = WordLeft();
      } else if (key.alt && key.text == "f") {
        next.pos_ = WordRight();
      } else {
        next.Insert(key.text);
      }
      break;
    case Kind(KeyType::Backspace):
      if (pos_ > 0) {
        next.Erase(pos_ - 1, pos_);
      }
      break;
    case Kind(KeyType::Left):
      next.pos_ = key.alt ? WordLeft() : (pos_ > 0 ? pos_ - 1 : 0);
      break;
    case Kind(KeyType::Right):
      next.pos_ = key.alt ? WordRight() : (pos_ < length ? pos_ + 1 : length);
      break;
    case Kind(KeyType::Home):
    case Ctrl('a'):
      next.pos_ = 0;
      break;
    case Kind(KeyType::End):
    case Ctrl('e'):
      next.pos_ = length;
      break;
    case Kind(KeyType::Delete):
    case Ctrl('d'):
      if (pos_ < length) {
        next.Erase(pos_, pos_ + 1);
      }
      break;
    case Ctrl('k'):
      next.Erase(pos_, length);
      break;
    case Ctrl('u'):
      next.Erase(0, pos_);
      break;
    case Ctrl('v'):
      return {next, PasteCmd(id_)};
    default:
      return {*this, term::None()};  // not an editing key
  }
  return {next, term::None()};
}

std::pair<TextInput, term::Cmd> TextInput::Update(const term::Msg& msg) const {
  if (!focused_) {
    TextInput next = *this;
    next.cursor_shown_ = false;
    return {next, term::None()};
  }
  if (msg.As<BlinkMsg>()) {
    TextInput next = *this;
    next.cursor_shown_ = !cursor_shown_;
    return {next, Blink()};
  }
  if (const PasteMsg* paste = msg.As<PasteMsg>()) {
    TextInput next = *this;
    if (paste->input == id_) {
      next.Insert(paste->text);
    }
    return {next, term::None()};
  }
  if (const term::Key* key = term::AsKey(msg)) {
    return HandleKey(*key);
  }
  return {*this, term::None()};
}

std::string TextInput::View() const {
  auto paint = [this](std::string_view text, const std::string& colour) {
    if (text.empty() || colour.empty()) {
      return std::string(text);
    }
    return colour::Paint(profile, text, colour);
  };
  std::string out = prompt;
  if (value_.empty() && !placeholder.empty()) {
    // The placeholder's first character is the cursor cell: while the cursor
    // is hidden it is drawn as a text cell, not in the placeholder colour.
    std::string_view first = unicode::Graphemes(placeholder).front();
    std::string rest = paint(std::string_view(placeholder).substr(first.size()), placeholder_colour);
    return out + (cursor_shown_ ? Reverse(first) : paint(first, text_colour)) + rest;
  }
  std::vector<std::string> cells;
  for (std::string_view cell : unicode::Graphemes(value_)) {
    if (echo == EchoMode::Masked) {
      std::string stars;
      for (int i = 0; i < unicode::ClusterWidth(cell); ++i) {
        stars += echo_character;
      }
      cells.push_back(stars);
    } else {
      cells.emplace_back(cell);
    }
  }
  auto at = static_cast<std::size_t>(pos_);
  std::string before = Join(cells, 0, at);
  std::string cell = at < cells.size() ? cells[at] : " ";
  std::string after = Join(cells, at + 1, cells.size());
  if (!cursor_shown_) {
    return out + paint(before + cell + after, text_colour);
  }
  return out + paint(before, text_colour) + Reverse(cell) + paint(after, text_colour);
}

}  // namespace widgets
