// Renders arbitrary Markdown in the built-in plain style and checks what the
// terminal would get: no crash, the empty framing lines, no control character
// but the line break, and no line wider than the wrap width unless a table or
// a single word too long for any line forces it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "markdown/renderer.hpp"
#include "markdown/text.hpp"
#include "unicode/width.hpp"

namespace {

// The narrowest text width any nesting leaves: an overflowing line must hold a
// word wider than this.
constexpr int kNarrowest = 20;

bool IsTableLine(std::string_view line) {
  return line.find("\u2502") != std::string_view::npos || line.find("\u253c") != std::string_view::npos;
}

// The line's width and its widest word, both counted word by word as the
// wrapper counts: a mark that opens a word would join the blank before it
// into one cluster if the whole line were measured at once.
struct Measure {
  int width = 0;
  int widest = 0;
};

Measure MeasureLine(std::string_view line) {
  Measure m;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = line.find(' ', start);
    int columns = unicode::DisplayWidth(line.substr(start, end == std::string_view::npos ? end : end - start));
    m.width += columns;
    if (columns > m.widest) m.widest = columns;
    if (end == std::string_view::npos) break;
    m.width += 1;
    start = end + 1;
  }
  return m;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const markdown::Renderer renderer{markdown::Style{}};
  std::string_view input(reinterpret_cast<const char*>(data), size);
  markdown::Result<std::string> out = renderer.Render(input);
  Check(out.value.has_value());
  const std::string& text = *out.value;
  Check(text.size() >= 2 && text.front() == '\n' && text.ends_with("\n\n"));
  for (unsigned char c : text) Check(c == '\n' || (c >= 0x20 && c != 0x7F));

  int wrap = renderer.style().wrap_width;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view line(text.data() + start, end - start);
    Measure m = MeasureLine(line);
    if (m.width <= wrap || IsTableLine(line)) continue;
    Check(m.widest > kNarrowest);
  }
  return 0;
}
