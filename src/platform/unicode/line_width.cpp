#include "unicode/line_width.hpp"

#include "unicode/width.hpp"

namespace unicode {
namespace {

constexpr std::string_view kCutMark = "\u2026";  // …, one column

// Walks `line` by display columns and returns how many it takes. With a
// `width` of 0 or more it puts into `cut` the clusters that fit in that many
// columns and every escape sequence, and into `*cut_at` the place in `cut`
// where the first cluster that did not fit would have gone (npos when all
// fit).
int Measure(std::string_view line, int width, std::string* cut, std::size_t* cut_at) {
  int columns = 0;
  bool full = false;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\x1b') {
      const std::size_t n = EscapeLength(line.substr(i));
      if (cut) cut->append(line.substr(i, n));
      i += n;
      continue;
    }
    // Printable ASCII before more ASCII is a cluster of one column: most
    // lines are walked by this test alone. No cluster holds an ESC: a
    // control character stands alone.
    const auto b = static_cast<unsigned char>(line[i]);
    std::size_t n = 1;
    int w = 1;
    if (b < 0x20 || b >= 0x7F || (i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80)) {
      n = ClusterLength(line, i);
      w = ClusterWidth(line.substr(i, n));
    }
    if (width >= 0 && !full && columns + w > width) {
      full = true;
      if (cut_at && cut) *cut_at = cut->size();
    }
    if (!full) {
      if (cut) cut->append(line.substr(i, n));
      columns += w;
    }
    i += n;
  }
  return columns;
}

}  // namespace

std::size_t EscapeLength(std::string_view text) {
  if (text.size() < 2) return text.size();
  if (text[1] == '[') {
    for (std::size_t i = 2; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (b >= 0x40 && b <= 0x7E) return i + 1;
    }
    return text.size();
  }
  if (text[1] == ']') {
    for (std::size_t i = 2; i < text.size(); ++i) {
      if (text[i] == '\a') return i + 1;
      if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '\\') return i + 2;
    }
    return text.size();
  }
  return 2;
}

int LineWidth(std::string_view line) { return Measure(line, -1, nullptr, nullptr); }

std::string CutToWidth(std::string_view line, int width) {
  if (width <= 0) return std::string(line);
  std::string out;
  out.reserve(line.size());
  Measure(line, width, &out, nullptr);
  return out;
}

std::string FitToWidth(std::string_view line, int width) {
  if (width <= 0) return std::string(line);
  std::string out;
  out.reserve(line.size() + kCutMark.size());
  std::size_t cut_at = std::string::npos;
  Measure(line, width, &out, &cut_at);
  if (cut_at == std::string::npos) return out;
  // Cut again a column shorter, for the mark. It goes where the first
  // cluster cut off would have gone, after the sequences before that cluster
  // (so it has its colour) and before those after it.
  out.clear();
  Measure(line, width - 1, &out, &cut_at);
  out.insert(cut_at, kCutMark);
  return out;
}

}  // namespace unicode
