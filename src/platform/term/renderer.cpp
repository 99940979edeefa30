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

void Down(std::string& out, size_t rows) {
  if (rows > 0) out += "\x1b[" + std::to_string(rows) + "B";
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
    // No cluster holds an ESC: a control character stands alone.
    size_t n = unicode::ClusterLength(line, i);
    int w = unicode::ClusterWidth(line.substr(i, n));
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

  std::string out;
  bool fresh = !in_place_;
  size_t wrapped_rows = in_place_ ? RowsAfterNarrowing(size.width) : 0;
  if (in_place_ &&
      (wrapped_rows > shown_.size() || (size.height > 0 && shown_.size() > static_cast<size_t>(size.height)))) {
    // Lines of the frame on the terminal were wrapped onto more rows by a
    // narrower terminal, or the terminal got shorter than the frame: redraw
    // from the frame's top, as far up as the screen reaches.
    size_t up = std::max(wrapped_rows, shown_.size()) - 1;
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
  } else {
    size_t cursor = shown_.size() - 1;  // row of the cursor within the frame
    size_t rows = shown_.size();        // rows the frame has on the terminal
    auto move_to = [&](size_t row) {
      if (row < cursor) {
        Up(out, cursor - row);
        out += "\r";
      } else if (row > cursor) {
        size_t existing = std::min(row, rows - 1);
        Down(out, existing - cursor);
        if (row == existing) out += "\r";
        for (size_t r = existing; r < row; ++r) out += "\r\n";  // new rows below
        rows = std::max(rows, row + 1);
      } else {
        out += "\r";
      }
      cursor = row;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i < shown_.size() && shown_[i] == lines[i]) continue;
      move_to(i);
      out += kClearLine;
      out += lines[i];
    }
    if (lines.size() < shown_.size()) {
      move_to(lines.size());
      out += kClearBelow;
    }
    size_t last = lines.size() - 1;
    if (cursor != last) {
      if (cursor > last) {
        Up(out, cursor - last);
      } else {
        Down(out, last - cursor);
      }
      // Rest after the last line's text, as a fresh frame does, so that what
      // is written next without a redraw (a fatal error's line, a shell's
      // notice that the program was stopped) does not start mid-row.
      out += "\r";
      int columns = Measure(lines[last], 0, nullptr);
      if (columns > 0) out += "\x1b[" + std::to_string(columns) + "C";
    }
  }

  shown_ = std::move(lines);
  shown_width_ = size.width;
  in_place_ = true;
  drawn_ = true;
  mid_line_ = false;
  return out;
}

size_t Renderer::RowsAfterNarrowing(int width) const {
  // Terminals that rewrap their lines on a resize put a line wider than the
  // new width on several rows; the rest keep one row per line.
  if (width <= 0 || shown_width_ <= 0 || width >= shown_width_) return shown_.size();
  size_t rows = 0;
  for (const std::string& line : shown_) {
    int columns = Measure(line, 0, nullptr);
    rows += columns <= width ? 1 : static_cast<size_t>((columns + width - 1) / width);
  }
  return rows;
}

std::string Renderer::Leave() {
  if (!in_place_) return "";
  in_place_ = false;
  // A frame ending in a line break already has the cursor on the line below
  // its text, even when a colour's reset sequence stands on that line.
  return Measure(shown_.back(), 0, nullptr) == 0 ? "\r" : "\r\n";
}

void Renderer::Forget() {
  in_place_ = false;
  drawn_ = false;
}

}  // namespace term
