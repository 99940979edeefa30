#include "term/renderer.hpp"

#include <algorithm>

#include "unicode/width.hpp"

namespace term {
namespace {

constexpr std::string_view kClearLine = "\x1b[K";   // from the cursor to the line's end
constexpr std::string_view kClearBelow = "\x1b[J";  // from the cursor to the screen's end

void Up(std::string& out, size_t rows) {
  if (rows > 0) out += "\x1b[" + std::to_string(rows) + "A";
}

// Appends the bytes that take the cursor from row `from` to the start of row
// `to` of a frame whose rows up to `last` are on the terminal. Down through
// those rows it takes line feeds for one or two rows and a cursor movement
// for more (output processing may send each line feed as CR LF); below them
// only a line feed makes a row, scrolling at the screen's bottom.
void MoveRows(std::string& out, size_t from, size_t to, size_t last) {
  if (to < from) Up(out, from - to);
  if (to <= from) {
    out += "\r";
    return;
  }
  const size_t within = std::min(to, std::max(last, from)) - from;
  if (within > 2) {
    out += "\x1b[" + std::to_string(within) + "B\r";
    out.append(to - from - within, '\n');
  } else {
    out += "\r";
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
  // Only the rows the terminal shows are cut: a long list is not walked.
  size_t first = 0;
  if (size.height > 0 && pieces.size() > static_cast<size_t>(size.height)) {
    first = pieces.size() - static_cast<size_t>(size.height);
  }
  std::vector<std::string> lines;
  lines.reserve(pieces.size() - first);
  for (size_t i = first; i < pieces.size(); ++i) lines.push_back(CutToWidth(pieces[i], size.width));
  return lines;
}

std::string Renderer::Render(std::string_view frame, Size size) {
  if (frame.empty()) return "";
  std::vector<std::string> lines = FrameLines(frame, size);
  if (drawn_ && lines == shown_) return "";

  // The columns of each line, measured once for as long as it is shown.
  std::vector<int> columns(lines.size(), -1);
  auto columns_of = [&](size_t i) {
    if (columns[i] < 0) {
      const bool kept = in_place_ && i < shown_.size() && shown_[i] == lines[i];
      columns[i] = kept ? shown_columns_[i] : Measure(lines[i], 0, nullptr);
    }
    return columns[i];
  };

  std::string out;
  bool fresh = !in_place_;
  if (in_place_ && (RowsAfterNarrowing(size.width) > shown_.size() ||
                    (size.height > 0 && shown_.size() > static_cast<size_t>(size.height)))) {
    // Lines of the frame on the terminal were wrapped onto more rows by a
    // narrower terminal, or the terminal got shorter than the frame: redraw
    // from the frame's top, as far up as the screen reaches.
    size_t up = RowsAboveCursor(size.width);
    if (size.height > 0) up = std::min(up, static_cast<size_t>(size.height) - 1);
    Up(out, up);
    out += "\r";
    out += kClearBelow;
    fresh = true;
  } else if (fresh) {
    out += mid_line_ ? "\r\n" : "\r";
  }

  if (fresh) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out += "\r\n";
      out += kClearLine;
      out += lines[i];
    }
    cursor_row_ = lines.size() - 1;
  } else {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i < shown_.size() && shown_[i] == lines[i]) continue;
      MoveTo(out, i);
      // What the new line does not cover of the old one must go; a row the
      // frame did not have yet may hold anything.
      if (i >= shown_.size() || shown_columns_[i] > columns_of(i)) out += kClearLine;
      out += lines[i];
    }
    if (lines.size() < shown_.size()) {
      MoveTo(out, lines.size());
      out += kClearBelow;
    }
  }
  // The cursor stays where the last change left it: Leave() takes it below
  // the frame before anything else is written.

  for (size_t i = 0; i < lines.size(); ++i) columns_of(i);
  shown_ = std::move(lines);
  shown_columns_ = std::move(columns);
  shown_width_ = size.width;
  in_place_ = true;
  drawn_ = true;
  mid_line_ = false;
  return out;
}

void Renderer::MoveTo(std::string& out, size_t row) {
  MoveRows(out, cursor_row_, row, shown_.empty() ? 0 : shown_.size() - 1);
  cursor_row_ = row;
}

size_t Renderer::RowsAfterNarrowing(int width) const {
  // Terminals that rewrap their lines on a resize put a line wider than the
  // new width on several rows; the rest keep one row per line.
  if (width <= 0 || shown_width_ <= 0 || width >= shown_width_) return shown_.size();
  size_t rows = 0;
  for (size_t i = 0; i < shown_.size(); ++i) rows += RowsOf(i, width);
  return rows;
}

size_t Renderer::RowsAboveCursor(int width) const {
  size_t rows = 0;
  for (size_t i = 0; i < cursor_row_ && i < shown_.size(); ++i) rows += RowsOf(i, width);
  // The cursor rests after the text of its line, on the last of its rows.
  if (cursor_row_ < shown_.size()) rows += RowsOf(cursor_row_, width) - 1;
  return rows;
}

size_t Renderer::RowsOf(size_t line, int width) const {
  if (width <= 0 || shown_width_ <= 0 || width >= shown_width_) return 1;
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
  MoveRows(out, cursor_row_, ParkingRow(), shown_.size() - 1);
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
