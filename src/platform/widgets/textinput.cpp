#include "widgets/textinput.hpp"

#include <algorithm>
#include <atomic>

#include "term/key.hpp"
#include "unicode/line_width.hpp"
#include "unicode/printable.hpp"
#include "unicode/width.hpp"
#include "widgets/clipboard.hpp"

namespace widgets {
namespace {

constexpr int Kind(term::KeyType type) { return static_cast<int>(type); }

// Each input gets its own number, so that a clipboard read started by one
// input is never inserted into another. Copies of an input are later states
// of the same input and keep its number.
int NextId() {
  static std::atomic<int> next{1};
  return next++;
}

// The end of the cluster that begins at `start`.
std::size_t ClusterEnd(std::string_view text, std::size_t start) { return start + unicode::ClusterLength(text, start); }

}  // namespace

TextInput::TextInput(colour::Profile profile) : profile(profile), id_(NextId()) {}

void TextInput::SetValue(std::string_view text) {
  text_.Clear();
  window_.StartAt(0);
  last_shown_.valid = false;
  text_.Insert(text, char_limit);
}

void TextInput::SetPosition(int pos) {
  text_.MoveTo(pos);
  last_shown_.valid = false;
}

void TextInput::Focus() {
  focused_ = true;
  cursor_shown_ = true;
  last_shown_.valid = false;
}

void TextInput::Blur() {
  focused_ = false;
  cursor_shown_ = false;
  last_shown_.valid = false;
}

term::Cmd TextInput::Blink() const {
  return term::Tick(blink_interval, [] { return term::Msg(BlinkMsg{}); });
}

// Edits the input in place and returns the command the key asks for. A key
// that is not an editing key leaves the input as it was.
term::Cmd TextInput::HandleKey(const term::Key& key) {
  using term::CtrlKey;
  using term::KeyType;
  const bool shown = cursor_shown_;
  // Any editing key shows the cursor, so the user sees where the edit landed.
  cursor_shown_ = true;
  switch (Kind(key.type)) {
    case Kind(KeyType::Runes):
      if (key.alt && key.text == "b") {
        text_.WordLeft();
      } else if (key.alt && key.text == "f") {
        text_.WordRight();
      } else {
        window_.Edited(text_.Insert(key.text, char_limit));
      }
      break;
    case Kind(KeyType::Backspace): window_.Edited(text_.DeleteBack()); break;
    case Kind(KeyType::Left):
      if (key.alt) {
        text_.WordLeft();
      } else {
        text_.Left();
      }
      break;
    case Kind(KeyType::Right):
      if (key.alt) {
        text_.WordRight();
      } else {
        text_.Right();
      }
      break;
    case Kind(KeyType::Home):
    case Kind(CtrlKey('a')): text_.MoveTo(0); break;
    case Kind(KeyType::End):
    case Kind(CtrlKey('e')): text_.MoveTo(text_.Length()); break;
    case Kind(KeyType::Delete):
    case Kind(CtrlKey('d')): window_.Edited(text_.DeleteForward()); break;
    case Kind(CtrlKey('k')): window_.Edited(text_.KillToEnd()); break;
    case Kind(CtrlKey('u')): window_.Edited(text_.KillToStart()); break;
    case Kind(CtrlKey('v')): return PasteCmd(id_);
    default:
      cursor_shown_ = shown;  // not an editing key
      break;
  }
  return term::None();
}

void TextInput::InsertPasted(std::string_view text) { window_.Edited(text_.Insert(text, char_limit)); }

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
    if (paste->input == id_) InsertPasted(paste->text);
  } else if (const term::PastedMsg* pasted = msg.As<term::PastedMsg>()) {
    InsertPasted(pasted->text);  // what the terminal pasted goes in as the clipboard's text does
  } else if (const term::Key* key = term::AsKey(msg)) {
    cmd = HandleKey(*key);
  }
  // The shown part moves only as far as it must to keep the cursor in it.
  last_shown_.valid = focused_;
  if (focused_) {
    if (last_shown_.prompt != prompt) {
      last_shown_.prompt = prompt;
      last_shown_.prompt_columns = unicode::LineWidth(prompt);
    }
    last_shown_.part = Shown();
    last_shown_.width = width;
    window_.StartAt(last_shown_.part.first);
  }
  return cmd;
}

std::pair<std::size_t, std::size_t> TextInput::Shown() const {
  if (width <= 0) return {0, text_.Size()};
  return window_.Shown(text_, width - PromptColumns(), focused_);
}

int TextInput::PromptColumns() const {
  // A painted prompt's sequences take no columns.
  return prompt == last_shown_.prompt ? last_shown_.prompt_columns : unicode::LineWidth(prompt);
}

std::string TextInput::View() const {
  std::string out;
  AppendView(out);
  return out;
}

void TextInput::AppendView(std::string& out) const {
  // Room for the line as drawn unmasked, with the sequences of two colours
  // and of the cursor, so that a long line grows the frame once at most.
  out.reserve(out.size() + prompt.size() + placeholder.size() + 64 +
              (width > 0 ? 4 * static_cast<std::size_t>(width) : text_.Size()));
  out += prompt;
  // Paints `text` in `colour` onto the line; no colour leaves it plain.
  auto paint = [&](std::string_view text, std::string_view colour) {
    if (colour.empty()) {
      out += text;
    } else if (!text.empty()) {
      colour::AppendPainted(out, profile, text, colour);
    }
  };
  auto reverse = [&](std::string_view cell) { out.append("\x1b[7m").append(cell).append("\x1b[0m"); };
  if (text_.Size() == 0 && !placeholder.empty()) {
    // The placeholder's first character is the cursor cell: while the cursor
    // is hidden it is drawn as a text cell, not in the placeholder colour.
    std::string_view first = std::string_view(placeholder).substr(0, ClusterEnd(placeholder, 0));
    if (cursor_shown_) {
      reverse(first);
    } else {
      paint(first, text_colour);
    }
    paint(std::string_view(placeholder).substr(first.size()), placeholder_colour);
    return;
  }
  // The cells of `part` as drawn: the text itself, or one echo character
  // per column of each character.
  std::string stars;
  auto cells = [&](std::string_view part) -> std::string_view {
    if (echo == EchoMode::Normal) {
      // A character that would reorder or hide the line is drawn as the
      // chooser draws it, as its escape; the text keeps it as typed.
      if (!unicode::HoldsHidingFormat(part)) return part;
      stars = unicode::Printable(part);
      return stars;
    }
    stars.clear();
    for (std::size_t at = 0; at < part.size();) {
      const std::size_t length = unicode::ClusterLength(part, at);
      for (int i = unicode::ClusterWidth(part.substr(at, length)); i > 0; --i) stars += echo_character;
      at += length;
    }
    return stars;
  };
  const std::string_view head = text_.Before();
  const std::string_view tail = text_.After();
  const std::size_t at = text_.Cursor();
  const bool as_last = last_shown_.valid && last_shown_.width == width && last_shown_.prompt == prompt;
  const auto [first, last] = as_last ? last_shown_.part : Shown();
  if (!focused_ && last < text_.Size()) {
    // Cut at the right edge.
    std::string line(cells(head.substr(0, std::min(last, at))));
    if (last > at) line += cells(tail.substr(0, last - at));
    paint(line, text_colour);
    return;
  }
  const std::string_view cell = tail.substr(0, tail.empty() ? 0 : unicode::ClusterLength(tail, 0));
  const std::string_view rest = tail.substr(cell.size(), std::max(last - at, cell.size()) - cell.size());
  if (!cursor_shown_) {
    std::string line(cells(head.substr(first)));
    line += cells(cell);
    line += cells(rest);
    // A blurred line has no column kept for the end cell: it is drawn only
    // where it fits, so that a text that just fits is not cut at the edge.
    if (tail.empty() && (focused_ || width <= 0 || PromptColumns() + unicode::DisplayWidth(line) < width)) line += ' ';
    paint(line, text_colour);
    return;
  }
  paint(cells(head.substr(first)), text_colour);
  reverse(tail.empty() ? std::string_view(" ") : cells(cell));
  paint(cells(rest), text_colour);
}

}  // namespace widgets
