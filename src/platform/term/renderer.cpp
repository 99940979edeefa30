#include "term/renderer.hpp"

#include <utf8proc.h>

namespace term {
namespace {

constexpr std::string_view kClearLine = "\x1b[K";     // from the cursor to the line's end
constexpr std::string_view kClearBelow = "\x1b[J";    // from the cursor to the screen's end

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

}  // namespace

std::string CutToWidth(std::string_view line, int width) {
  if (width <= 0) return std::string(line);
  std::string out;
  out.reserve(line.size());
  int columns = 0;
  bool full = false;
  size_t i = 0;
  while (i < line.size()) {
    auto b = static_cast<unsigned char>(line[i]);
    if (b == 0x1b) {
      size_t n = EscapeLength(line.substr(i));
      out.append(line.substr(i, n));  // kept even past the cut: it may end a colour
      i += n;
      continue;
    }
    if (b < 0x20 || b == 0x7f) {
      if (!full) out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (b < 0x80) {  // plain ASCII, the common case: one column
      if (!full && columns + 1 > width) full = true;
      if (!full) {
        out.push_back(static_cast<char>(b));
        ++columns;
      }
      ++i;
      continue;
    }
    utf8proc_int32_t code = 0;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(line.data() + i),
                                          static_cast<utf8proc_ssize_t>(line.size() - i), &code);
    int w = 1;
    if (n <= 0) {
      n = 1;  // a stray byte: the terminal shows one cell for it
    } else {
      w = std::max(0, utf8proc_charwidth(code));
    }
    if (!full && columns + w > width) full = true;
    if (!full) {
      out.append(line.substr(i, static_cast<size_t>(n)));
      columns += w;
    }
    i += static_cast<size_t>(n);
  }
  return out;
}

std::vector<std::string> FrameLines(std::string_view frame, Size size) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = frame.find('\n', start);
    std::string_view line = frame.substr(start, end == std::string_view::npos ? end : end - start);
    lines.push_back(CutToWidth(line, size.width));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (size.height > 0 && lines.size() > static_cast<size_t>(size.height)) {
    lines.erase(lines.begin(), lines.end() - size.height);
  }
  return lines;
}

std::string Renderer::Render(std::string_view frame, Size size) {
  if (frame.empty()) return "";
  std::vector<std::string> lines = FrameLines(frame, size);
  if (drawn_ && lines == last_) return "";

  std::string out;
  bool fresh = !in_place_;
  if (in_place_ && size.height > 0 && shown_.size() > static_cast<size_t>(size.height)) {
    // The terminal got shorter than the frame on it: its top rows are out of
    // reach, so redraw from the top of the screen.
    Up(out, static_cast<size_t>(size.height) - 1);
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
    if (cursor > last) {
      Up(out, cursor - last);
    } else if (cursor < last) {
      Down(out, last - cursor);
    }
  }

  shown_ = lines;
  last_ = std::move(lines);
  in_place_ = true;
  drawn_ = true;
  mid_line_ = false;
  return out;
}

std::string Renderer::Leave() {
  if (!in_place_) return "";
  in_place_ = false;
  return shown_.back().empty() ? "\r" : "\r\n";
}

void Renderer::Forget() {
  in_place_ = false;
  drawn_ = false;
}

}  // namespace term
