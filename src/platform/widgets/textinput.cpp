#include "widgets/textinput.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "sys/ascii.hpp"
#include "term/renderer.hpp"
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

// The end of the cluster that begins at `start`.
std::size_t ClusterEnd(std::string_view text, std::size_t start) { return start + unicode::ClusterLength(text, start); }

}  // namespace

TextInput::TextInput(colour::Profile profile) : profile(profile), id_(NextId()) {}

std::string TextInput::Value() const { return std::string(Before()).append(After()); }

void TextInput::SetValue(std::string_view text) {
  buf_.clear();
  at_ = 0;
  gap_end_ = 0;
  pos_ = 0;
  length_ = 0;
  window_ = 0;
  Insert(text);
}

void TextInput::SetPosition(int pos) {
  pos = pos < 0 ? 0 : pos > length_ ? length_ : pos;
  // Walked from the cursor or from the nearer end, whichever is closer.
  if (pos < pos_ - pos) {
    MoveGapTo(0);
    pos_ = 0;
  } else if (length_ - pos < pos - pos_) {
    MoveGapTo(Size());
    pos_ = length_;
  }
  while (pos_ < pos) MoveRight();
  while (pos_ > pos) MoveLeft();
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

void TextInput::MoveGapTo(std::size_t at) {
  if (at < at_) {
    const std::size_t n = at_ - at;
    std::memmove(buf_.data() + gap_end_ - n, buf_.data() + at, n);
    gap_end_ -= n;
  } else if (at > at_) {
    const std::size_t n = at - at_;
    std::memmove(buf_.data() + at_, buf_.data() + gap_end_, n);
    gap_end_ += n;
  }
  at_ = at;
}

void TextInput::Put(std::string_view bytes) {
  if (gap_end_ - at_ < bytes.size()) {
    // Widened by at least the text's size, so that a long paste moves what
    // follows the cursor only as often as the text doubles.
    const std::size_t grow = std::max(bytes.size(), buf_.size()) + 16;
    buf_.insert(at_, grow, '\0');
    gap_end_ += grow;
  }
  std::copy(bytes.begin(), bytes.end(), buf_.begin() + static_cast<std::ptrdiff_t>(at_));
  at_ += bytes.size();
}

// Inserts at the cursor as many characters of `text` as the limit leaves room
// for, then puts the cursor after them.
void TextInput::Insert(std::string_view text) {
  std::string clean = SingleLine(text);
  std::string_view piece = clean;
  if (char_limit > 0) {
    std::size_t room = length_ >= char_limit ? 0 : static_cast<std::size_t>(char_limit - length_);
    std::size_t end = 0;
    for (std::size_t i = 0; i < room && end < piece.size(); ++i) end = ClusterEnd(piece, end);
    piece = piece.substr(0, end);
  }
  if (!piece.empty()) Splice(at_, at_, 0, pos_, piece);
}

// Replaces the bytes [from, to), which hold `removed` whole characters and
// have `before` characters ahead of them, with `piece`. The characters are
// counted anew only from the one before the cut to the first boundary after
// it that no change can move: an inserted combining mark joins the character
// before it, and removing a character between a letter and a mark joins the
// two. The cursor then goes after the character that holds the last byte
// before the cut's end. False, with nothing changed, when the text would hold
// more characters than the limit.
bool TextInput::Splice(std::size_t from, std::size_t to, int removed, int before, std::string_view piece) {
  // The cut holds the cursor: [from, at_) lies before it, [at_, to) after it.
  const std::string_view head = Before();
  const std::string_view tail = After();
  const std::size_t cut_in_tail = to - at_;
  if (from == to && piece.size() == 1 && sys::IsPrintableAscii(piece[0]) &&
      (from == 0 || sys::IsPrintableAscii(head[from - 1])) && (tail.empty() || sys::IsPrintableAscii(tail[0]))) {
    // A letter typed between letters (or at an end) is one more character
    // with nothing to join: the common case, counted without splitting.
    if (char_limit > 0 && length_ >= char_limit) return false;
    window_ = std::min(window_, from);
    Put(piece);
    pos_ = before + 1;
    ++length_;
    return true;
  }
  const std::size_t start = from > 0 ? unicode::ClusterStart(head, from) : 0;
  const std::size_t stop = cut_in_tail < tail.size() ? unicode::FixedBoundaryAfter(tail, cut_in_tail) : cut_in_tail;
  const std::string_view kept = tail.substr(cut_in_tail, stop - cut_in_tail);
  const int old_count = (from > start ? 1 : 0) + removed + static_cast<int>(unicode::Graphemes(kept).size());

  std::string region(head.substr(start, from - start));
  region += piece;
  const std::size_t cut_end = region.size();
  region += kept;
  int count = 0;
  std::size_t cursor = 0;
  int pos = before - (from > start ? 1 : 0);
  for (std::size_t at = 0; at < region.size(); ++count) {
    at += unicode::ClusterLength(region, at);
    if (cursor < cut_end) {
      cursor = at;
      ++pos;
    }
  }
  const int length = length_ - old_count + count;
  if (!piece.empty() && char_limit > 0 && length > char_limit) {
    return false;  // the new text would split into more characters than allowed
  }
  // The cut joins the gap, and the piece goes in at its start.
  at_ = from;
  gap_end_ += cut_in_tail;
  window_ = std::min(window_, start);  // a boundary the edit left where it was
  Put(piece);
  MoveGapTo(start + cursor);
  pos_ = pos;
  length_ = length;
  return true;
}

void TextInput::MoveLeft() {
  if (pos_ == 0) return;
  MoveGapTo(unicode::ClusterStart(Before(), at_));
  --pos_;
}

void TextInput::MoveRight() {
  if (pos_ == length_) return;
  MoveGapTo(at_ + unicode::ClusterLength(After(), 0));
  ++pos_;
}

// A word move skips blanks, then everything that is not a blank.
void TextInput::WordLeft() {
  auto previous = [this] { return Before().substr(unicode::ClusterStart(Before(), at_)); };
  while (pos_ > 0 && IsSpace(previous())) MoveLeft();
  while (pos_ > 0 && !IsSpace(previous())) MoveLeft();
}

void TextInput::WordRight() {
  auto next = [this] { return After().substr(0, unicode::ClusterLength(After(), 0)); };
  while (pos_ < length_ && IsSpace(next())) MoveRight();
  while (pos_ < length_ && !IsSpace(next())) MoveRight();
}

// Edits the input in place and returns the command the key asks for. A key
// that is not an editing key leaves the input as it was.
term::Cmd TextInput::HandleKey(const term::Key& key) {
  using term::KeyType;
  const bool shown = cursor_shown_;
  // Any editing key shows the cursor, so the user sees where the edit landed.
  cursor_shown_ = true;
  switch (Kind(key.type)) {
    case Kind(KeyType::Runes):
      if (key.alt && key.text == "b") {
        WordLeft();
      } else if (key.alt && key.text == "f") {
        WordRight();
      } else {
        Insert(key.text);
      }
      break;
    case Kind(KeyType::Backspace):
      if (pos_ > 0) Splice(unicode::ClusterStart(Before(), at_), at_, 1, pos_ - 1, "");
      break;
    case Kind(KeyType::Left):
      if (key.alt) {
        WordLeft();
      } else {
        MoveLeft();
      }
      break;
    case Kind(KeyType::Right):
      if (key.alt) {
        WordRight();
      } else {
        MoveRight();
      }
      break;
    case Kind(KeyType::Home):
    case Ctrl('a'): SetPosition(0); break;
    case Kind(KeyType::End):
    case Ctrl('e'): SetPosition(length_); break;
    case Kind(KeyType::Delete):
    case Ctrl('d'):
      if (pos_ < length_) Splice(at_, at_ + unicode::ClusterLength(After(), 0), 1, pos_, "");
      break;
    case Ctrl('k'): Splice(at_, Size(), length_ - pos_, pos_, ""); break;
    case Ctrl('u'): Splice(0, at_, pos_, 0, ""); break;
    case Ctrl('v'): return PasteCmd(id_);
    default:
      cursor_shown_ = shown;  // not an editing key
      break;
  }
  return term::None();
}

std::pair<TextInput, term::Cmd> TextInput::Update(const term::Msg& msg) const& { return TextInput(*this).Update(msg); }

std::pair<TextInput, term::Cmd> TextInput::Update(const term::Msg& msg) && {
  term::Cmd cmd = Apply(msg);
  return {std::move(*this), std::move(cmd)};
}

term::Cmd TextInput::Apply(const term::Msg& msg) {
  term::Cmd cmd;
  if (!focused_) {
    cursor_shown_ = false;
  } else if (msg.As<BlinkMsg>()) {
    cursor_shown_ = !cursor_shown_;
    cmd = Blink();
  } else if (const PasteMsg* paste = msg.As<PasteMsg>()) {
    if (paste->input == id_) Insert(paste->text);
  } else if (const term::Key* key = term::AsKey(msg)) {
    cmd = HandleKey(*key);
  }
  // The shown part moves only as far as it must to keep the cursor in it.
  if (focused_) window_ = Shown().first;
  return cmd;
}

namespace {

// One character of `text` and the columns it takes, found from one of its
// ends; plain ASCII, where each byte is a character of one column, is
// stepped over without asking the Unicode tables.
struct Step {
  std::size_t to;
  int columns;
};

Step Right(std::string_view text, std::size_t from) {
  if (from + 1 < text.size() && sys::IsPrintableAscii(text[from]) && sys::IsPrintableAscii(text[from + 1])) {
    return {from + 1, 1};
  }
  std::size_t to = ClusterEnd(text, from);
  return {to, unicode::DisplayWidth(text.substr(from, to - from))};
}

Step Left(std::string_view text, std::size_t from) {
  if (from >= 2 && sys::IsPrintableAscii(text[from - 1]) && sys::IsPrintableAscii(text[from - 2])) {
    return {from - 1, 1};
  }
  std::size_t to = unicode::ClusterStart(text, from);
  return {to, unicode::DisplayWidth(text.substr(to, from - to))};
}

// How far the characters from one end reach within `room` columns, and the
// columns they take. Runs of plain ASCII go a byte a column; a run's byte
// next to other text is left to a single step, since a mark after it (or a
// prepended one before it) would join it.
struct Span {
  std::size_t to;
  int columns;
};

Span Forward(std::string_view text, std::size_t from, int room) {
  int used = 0;
  while (from < text.size()) {
    const std::size_t limit = std::min(text.size(), from + static_cast<std::size_t>(std::max(room - used, 0)) + 1);
    std::size_t run = from;
    while (run < limit && sys::IsPrintableAscii(text[run])) ++run;
    std::size_t plain = run - from;
    if (run < text.size() && plain > 0) --plain;
    plain = std::min(plain, static_cast<std::size_t>(std::max(room - used, 0)));
    if (plain > 0) {
      from += plain;
      used += static_cast<int>(plain);
      continue;
    }
    const Step step = Right(text, from);
    if (used + step.columns > room) break;
    used += step.columns;
    from = step.to;
  }
  return {from, used};
}

Span Backward(std::string_view text, std::size_t to, int room) {
  int used = 0;
  while (to > 0) {
    const std::size_t reach = static_cast<std::size_t>(std::max(room - used, 0)) + 1;
    const std::size_t limit = to > reach ? to - reach : 0;
    std::size_t run = to;
    while (run > limit && sys::IsPrintableAscii(text[run - 1])) --run;
    std::size_t plain = to - run;
    if (run > 0 && plain > 0) --plain;
    plain = std::min(plain, static_cast<std::size_t>(std::max(room - used, 0)));
    if (plain > 0) {
      to -= plain;
      used += static_cast<int>(plain);
      continue;
    }
    const Step step = Left(text, to);
    if (used + step.columns > room) break;
    used += step.columns;
    to = step.to;
  }
  return {to, used};
}

}  // namespace

std::pair<std::size_t, std::size_t> TextInput::Shown() const {
  const std::string_view head = Before();
  const std::string_view tail = After();
  if (width <= 0) return {0, Size()};
  const int room = width - term::LineWidth(prompt);  // a painted prompt's sequences take none
  // How far the text reaches from its start within `columns`, across the
  // cursor, which is a boundary on both sides of the gap.
  auto from_start = [&](int columns) {
    const Span first = Forward(head, 0, columns);
    return first.to < head.size() ? first.to : at_ + Forward(tail, 0, columns - first.columns).to;
  };
  if (!focused_) return {0, from_start(room)};                                  // the start of the text
  if (from_start(room - (tail.empty() ? 1 : 0)) == Size()) return {0, Size()};  // it all fits, the end cell too
  const Step cell = tail.empty() ? Step{0, 1} : Right(tail, 0);
  // The shown part starts where it began before, moved right only as far as
  // the cursor cell needs, or left while that fills the line. The column
  // after the end stays free for the cursor, so that moving it off the end
  // does not shift the text.
  std::size_t first = std::max(Backward(head, at_, room - cell.columns).to, std::min(window_, at_));
  const Span after = Forward(tail, cell.to, room - cell.columns);
  if (after.to == tail.size()) {
    const int spare = room - cell.columns - after.columns - (tail.empty() ? 0 : 1);
    first = std::min(first, Backward(head, at_, spare).to);
  }
  const int left = unicode::DisplayWidth(head.substr(first));
  return {first, at_ + Forward(tail, cell.to, room - left - cell.columns).to};
}

std::string TextInput::View() const {
  std::string out = prompt;
  // Paints `text` in `colour` onto the line; no colour leaves it plain.
  auto paint = [&](std::string_view text, std::string_view colour) {
    if (colour.empty()) {
      out += text;
    } else if (!text.empty()) {
      colour::AppendPainted(out, profile, text, colour);
    }
  };
  auto reverse = [&](std::string_view cell) { out.append("\x1b[7m").append(cell).append("\x1b[0m"); };
  if (Size() == 0 && !placeholder.empty()) {
    // The placeholder's first character is the cursor cell: while the cursor
    // is hidden it is drawn as a text cell, not in the placeholder colour.
    std::string_view first = std::string_view(placeholder).substr(0, ClusterEnd(placeholder, 0));
    if (cursor_shown_) {
      reverse(first);
    } else {
      paint(first, text_colour);
    }
    paint(std::string_view(placeholder).substr(first.size()), placeholder_colour);
    return out;
  }
  // The cells of `part` as drawn: the text itself, or one echo character
  // per column of each character.
  std::string stars;
  auto cells = [&](std::string_view part) -> std::string_view {
    if (echo == EchoMode::Normal) return part;
    stars.clear();
    for (std::size_t at = 0; at < part.size();) {
      const std::size_t length = unicode::ClusterLength(part, at);
      for (int i = unicode::ClusterWidth(part.substr(at, length)); i > 0; --i) stars += echo_character;
      at += length;
    }
    return stars;
  };
  const std::string_view head = Before();
  const std::string_view tail = After();
  const auto [first, last] = Shown();
  if (!focused_ && last < Size()) {
    // Cut at the right edge.
    std::string line(cells(head.substr(0, std::min(last, at_))));
    if (last > at_) line += cells(tail.substr(0, last - at_));
    paint(line, text_colour);
    return out;
  }
  const std::string_view cell = tail.substr(0, tail.empty() ? 0 : unicode::ClusterLength(tail, 0));
  const std::string_view rest = tail.substr(cell.size(), std::max(last - at_, cell.size()) - cell.size());
  if (!cursor_shown_) {
    std::string line(cells(head.substr(first)));
    line += cells(cell);
    line += cells(rest);
    if (tail.empty()) line += ' ';
    paint(line, text_colour);
    return out;
  }
  paint(cells(head.substr(first)), text_colour);
  reverse(tail.empty() ? std::string_view(" ") : cells(cell));
  paint(cells(rest), text_colour);
  return out;
}

}  // namespace widgets
