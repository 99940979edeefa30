#include "term/renderer.hpp"

#include <algorithm>

#include "unicode/width.hpp"

namespace term {
namespace {

constexpr std::string_view kClearLine = "\x1b[K";        // from the cursor to the line's end
constexpr std::string_view kClearBelow = "\x1b[J";       // from the cursor to the screen's end
constexpr std::string_view kSaveCursor = "\x1b\x37";     // ESC 7
constexpr std::string_view kRestoreCursor = "\x1b\x38";  // ESC 8
constexpr std::string_view kShortReset = "\x1b[m";       // as kResetAttributes

void Up(std::string& out, size_t rows) {
  if (rows > 0) out += "\x1b[" + std::to_string(rows) + "A";
}

// Appends the bytes that take the cursor from row `from` to the start of row
// `to` of a frame whose rows up to `last` are on the terminal. Down through
// those rows it takes line feeds for one or two rows and a cursor movement
// for more; below them only a line feed makes a row, scrolling at the
// screen's bottom. `at_start`: the cursor is at its row's start already;
// `returns`: a line feed starts its row too (output processing sends it as
// CR LF), so no carriage return goes before it.
void MoveRows(std::string& out, size_t from, size_t to, size_t last, bool at_start, bool returns) {
  if (to < from) Up(out, from - to);
  if (to <= from) {
    if (!at_start) out += "\r";
    return;
  }
  const size_t within = std::min(to, std::max(last, from)) - from;
  if (within > 2) {
    out += "\x1b[" + std::to_string(within) + "B";
    if (!at_start) out += "\r";
    out.append(to - from - within, '\n');
  } else {
    if (!at_start && !returns) out += "\r";
    out.append(to - from, '\n');
  }
}

// Length of the escape sequence at the start of `s` (which begins with ESC).
size_t EscapeLength(std::string_view s) {
  if (s.size() < 2) return s.size();
  if (s[1] == '[') {
    for (size_t i = 2; i < s.size(); ++i) {
      auto b = static_cast<unsigned char>(s[i]);
      if (b >= 0x40 && b <= 0x7E) return i + 1;
    }
    return s.size();
  }
  if (s[1] == ']') {  // OSC, ended by BEL or ESC "\"
    for (size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return s.size();
  }
  return 2;
}

// Walks `line` by display columns: returns how many it takes, and with a
// positive `width` puts into `cut` the line cut at that many columns. The cut
// falls between grapheme clusters only.
int Measure(std::string_view line, int width, std::string* cut) {
  int columns = 0;
  bool full = false;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\x1b') {
      size_t n = EscapeLength(line.substr(i));
      if (cut) cut->append(line.substr(i, n));  // kept even past the cut: it may end a colour
      i += n;
      continue;
    }
    // Printable ASCII before more ASCII is a cluster of one column: most
    // lines are walked by this test alone. No cluster holds an ESC: a
    // control character stands alone.
    const auto b = static_cast<unsigned char>(line[i]);
    size_t n = 1;
    int w = 1;
    if (b < 0x20 || b >= 0x7F || (i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80)) {
      n = unicode::ClusterLength(line, i);
      w = unicode::ClusterWidth(line.substr(i, n));
    }
    if (width > 0 && !full && columns + w > width) full = true;
    if (!full) {
      if (cut) cut->append(line.substr(i, n));
      columns += w;
    }
    i += n;
  }
  return columns;
}

// Whether the SGR sequence `sgr` (ESC "[" ... "m") resets every attribute
// before what else it sets, and whether it sets anything after that.
struct SgrEffect {
  bool resets;
  bool sets;
};
SgrEffect EffectOf(std::string_view sgr) {
  const std::string_view params = sgr.substr(2, sgr.size() - 3);
  if (params.empty() || params == "0") return {true, false};
  if (params.size() > 1 && params[0] == '0' && params[1] == ';') return {true, true};
  return {false, true};
}

bool IsSgr(std::string_view sequence) { return sequence.size() >= 3 && sequence[1] == '[' && sequence.back() == 'm'; }

// Follows the SGR sequences of `text` into `open`: the sequences since the
// last reset, which set what is on at the text's end.
void FollowAttributes(std::string_view text, std::string& open) {
  for (size_t at = text.find('\x1b'); at != std::string_view::npos; at = text.find('\x1b', at)) {
    const std::string_view sequence = text.substr(at, EscapeLength(text.substr(at)));
    at += sequence.size();
    if (!IsSgr(sequence)) continue;
    const SgrEffect effect = EffectOf(sequence);
    if (effect.resets) open.clear();
    if (effect.sets) open += sequence;
  }
  // Colours set over and over without a reset keep their newest only, so
  // that what a line carries stays small.
  constexpr size_t kMostCarried = 256;
  if (open.size() > kMostCarried) open.erase(0, open.find('\x1b', open.size() - kMostCarried));
}

bool StartsWithReset(std::string_view line) {
  if (line.empty() || line[0] != '\x1b') return false;
  const std::string_view sequence = line.substr(0, EscapeLength(line));
  return IsSgr(sequence) && EffectOf(sequence).resets;
}

// `line` made to start and end with the default attributes: what the lines
// above left on (`open`) goes first, and a reset last when anything is on at
// its end. `open` follows the line.
// A line's last reset is written in its short form, ESC "[m".
std::string SelfContained(std::string line, std::string& open) {
  if (open.empty() && line.find('\x1b') == std::string::npos) return line;
  std::string out;
  if (!open.empty() && !StartsWithReset(line)) out = open;
  FollowAttributes(line, open);
  out += line;
  if (!open.empty()) {
    out += kShortReset;
  } else if (out.ends_with(kResetAttributes)) {
    out.replace(out.size() - kResetAttributes.size(), kResetAttributes.size(), kShortReset);
  }
  return out;
}

}  // namespace

std::string CutToWidth(std::string_view line, int width) {
  if (width <= 0) return std::string(line);
  std::string out;
  out.reserve(line.size());
  Measure(line, width, &out);
  return out;
}

int LineWidth(std::string_view line) { return Measure(line, 0, nullptr); }

std::vector<std::string> FrameLines(std::string_view frame, Size size) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t end = frame.find('\n', start);
    pieces.push_back(frame.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Only the rows the terminal shows are cut: a long list is not walked, but
  // the colours it leaves on are followed.
  size_t first = 0;
  std::string open;
  if (size.height > 0 && pieces.size() > static_cast<size_t>(size.height)) {
    first = pieces.size() - static_cast<size_t>(size.height);
    FollowAttributes(frame.substr(0, static_cast<size_t>(pieces[first].data() - frame.data())), open);
  }
  std::vector<std::string> lines;
  lines.reserve(pieces.size() - first);
  for (size_t i = first; i < pieces.size(); ++i) {
    lines.push_back(SelfContained(CutToWidth(pieces[i], size.width), open));
  }
  return lines;
}

std::string Renderer::Render(std::string_view frame, Size size) {
  if (frame.empty()) return "";
  std::vector<std::string> lines = FrameLines(frame, size);
  const bool resized = in_place_ && (resized_ || size.width != shown_size_.width || size.height != shown_size_.height);
  if (drawn_ && !resized && lines == shown_) return "";

  // The columns of each line, measured once for as long as it is shown.
  std::vector<int> columns(lines.size(), -1);
  auto columns_of = [&](size_t i) {
    if (columns[i] < 0) {
      const bool kept = in_place_ && i < shown_.size() && shown_[i] == lines[i];
      columns[i] = kept ? shown_columns_[i] : Measure(lines[i], 0, nullptr);
    }
    return columns[i];
  };
  const size_t last = lines.size() - 1;

  std::string out;
  if (resized || !in_place_) cursor_saved_ = false;
  if (resized) {
    for (size_t i = 0; i < lines.size(); ++i) columns_of(i);
    Repaint(out, lines, size);
    at_line_start_ = at_line_start_ || columns_of(last) == 0;
  } else if (!in_place_) {
    // Afresh at the cursor.
    if (mid_line_) {
      NextRow(out);
    } else {
      out += "\r";
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) NextRow(out);
      out += kClearLine;
      out += lines[i];
    }
    drawing_rows_ = lines.size() + (mid_line_ ? 1 : 0);
    cursor_row_ = last;
    at_line_start_ = columns_of(last) == 0;
  } else {
    const size_t old_last = shown_.size() - 1;
    std::vector<size_t> changed;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i >= shown_.size() || shown_[i] != lines[i]) changed.push_back(i);
    }
    const bool shorter = lines.size() < shown_.size();
    // The way back to the frame's end: restoring the cursor saved at the
    // last row's start costs two bytes (four the first time), fewer than a
    // move down over more than two rows. The saved place holds for as long as
    // the frame keeps its rows where they are.
    const bool same_rows = lines.size() == shown_.size();
    if (!same_rows) cursor_saved_ = false;
    const bool restore = same_rows && !changed.empty() && changed.back() + 2 < last;
    bool at_start = at_line_start_;
    if (restore && !cursor_saved_) {
      if (!at_start) out += "\r";  // needed by the first move anyway
      at_start = true;
      out += kSaveCursor;
      cursor_saved_ = true;
    }
    cursor_row_ = old_last;
    for (size_t i : changed) {
      MoveRows(out, cursor_row_, i, std::max(old_last, cursor_row_), at_start, line_feed_returns_);
      cursor_row_ = i;
      // What the new line does not cover of the old one must go; a row the
      // frame did not have yet may hold anything.
      if (i >= shown_.size() || shown_columns_[i] > columns_of(i)) out += kClearLine;
      out += lines[i];
      at_start = columns_of(i) == 0;
    }
    if (shorter) {
      MoveRows(out, cursor_row_, lines.size(), old_last, at_start, line_feed_returns_);
      cursor_row_ = lines.size();
      out += kClearBelow;
      at_start = true;
    }
    if (restore) {
      out += kRestoreCursor;  // saved at the row's start
      at_start = true;
    } else if (cursor_row_ != last) {
      MoveRows(out, cursor_row_, last, std::max(old_last, cursor_row_), at_start, line_feed_returns_);
      at_start = true;
    }
    cursor_row_ = last;
    at_line_start_ = at_start;
    size_t top = shorter ? lines.size() : last;
    if (!changed.empty()) top = std::min(top, changed.front());
    drawing_rows_ = std::max(old_last, last) + 1 - top;
  }

  for (size_t i = 0; i < lines.size(); ++i) columns_of(i);
  shown_ = std::move(lines);
  shown_columns_ = std::move(columns);
  shown_size_ = size;
  in_place_ = true;
  drawn_ = true;
  mid_line_ = false;
  resized_ = false;
  return out;
}

void Renderer::Repaint(std::string& out, const std::vector<std::string>& lines, Size size) {
  // Up over the rows the frame on the terminal takes now, as far as the
  // screen reaches; rows a terminal pushed off the top are its own.
  size_t total = 0;
  for (size_t i = 0; i < shown_.size(); ++i) total += RowsOf(i, size.width);
  const size_t above = RowsAboveCursor(size.width);
  size_t up = above;
  if (size.height > 0) up = std::min(up, static_cast<size_t>(size.height) - 1);
  const size_t old_rows = up + (total - above);  // from the row moved to
  Up(out, up);
  out += "\r";
  // Each row erased as it is drawn. An erase to the screen's end would be
  // taken for a clear of the whole screen at its top-left corner, so it is
  // only issued from the second row on.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) NextRow(out);
    out += i > 0 && i + 1 == lines.size() ? kClearBelow : kClearLine;
    out += lines[i];
  }
  at_line_start_ = false;
  if (lines.size() == 1 && old_rows > 1) {
    for (size_t row = 1; row < old_rows; ++row) {
      out += "\x1b[B\r";
      out += kClearLine;
    }
    Up(out, old_rows - 1);
    at_line_start_ = true;
  }
  cursor_row_ = lines.size() - 1;
  drawing_rows_ = std::max(old_rows, lines.size());
}

void Renderer::NextRow(std::string& out) const { out += line_feed_returns_ ? "\n" : "\r\n"; }

size_t Renderer::RowsAboveCursor(int width) const {
  size_t rows = 0;
  for (size_t i = 0; i < cursor_row_ && i < shown_.size(); ++i) rows += RowsOf(i, width);
  // The cursor rests at its line's start, or after its text on the last of
  // the line's rows.
  if (cursor_row_ < shown_.size() && !at_line_start_) rows += RowsOf(cursor_row_, width) - 1;
  return rows;
}

size_t Renderer::RowsOf(size_t line, int width) const {
  // Terminals that rewrap their lines on a resize put a line wider than the
  // new width on several rows, as does any terminal that gets the line's
  // bytes after it got narrower; the rest keep one row per line.
  if (width <= 0 || shown_size_.width <= 0 || width >= shown_size_.width) return 1;
  const int columns = shown_columns_[line];
  return columns <= width ? 1 : static_cast<size_t>((columns + width - 1) / width);
}

size_t Renderer::ParkingRow() const {
  // A frame ending in a line break has its last line, empty, as the line
  // below its text, even when a colour's reset sequence stands on that line.
  const size_t last = shown_.size() - 1;
  return shown_columns_.back() == 0 ? last : last + 1;
}

std::string Renderer::Parking() const {
  if (!in_place_) return "";
  std::string out;
  MoveRows(out, cursor_row_, ParkingRow(), shown_.size() - 1, false, false);
  return out;
}

std::string Renderer::ParkingWhileDrawing() const {
  if (drawing_rows_ == 0) return "";
  std::string out(drawing_rows_, '\n');
  out += "\r";
  return out;
}

std::string Renderer::Rewind() {
  std::string out;
  if (in_place_) {
    Up(out, ParkingRow());
    out += "\r";
    out += kClearBelow;
  }
  Forget();
  return out;
}

std::string Renderer::Leave() {
  std::string out = Parking();
  in_place_ = false;
  return out;
}

void Renderer::Forget() {
  in_place_ = false;
  drawn_ = false;
}

}  // namespace term
