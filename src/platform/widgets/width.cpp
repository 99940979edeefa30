#include "widgets/width.hpp"

#include <utf8proc.h>

namespace widgets {
namespace {

// Decodes one code point at text[at]; -1 with length 1 for an invalid byte.
utf8proc_int32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
  utf8proc_int32_t code = -1;
  utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                        static_cast<utf8proc_ssize_t>(text.size() - at), &code);
  if (n <= 0) {
    length = 1;
    return -1;
  }
  length = static_cast<std::size_t>(n);
  return code;
}

// The columns of text whose characters all stand alone as clusters (grapheme
// break class "other", or invalid bytes): their widths simply add up. False
// when anything could join a cluster (marks, joiners, selectors,
// pictographs, jamo) or is a control, which need the full cluster walk.
bool SumOfLoneWidths(std::string_view text, int& width) {
  width = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    utf8proc_int32_t code = Decode(text, at, length);
    if (code < 0) {
      ++width;  // an invalid byte shows as one replacement character
    } else if (utf8proc_get_property(code)->boundclass == UTF8PROC_BOUNDCLASS_OTHER) {
      width += utf8proc_charwidth(code);
    } else {
      return false;
    }
    at += length;
  }
  return true;
}

bool IsPrintableAscii(char c) { return c >= 0x20 && c < 0x7F; }

// The start of the code point that ends at `end`, as a forward decoding
// reads it: an invalid byte is a code point of its own.
std::size_t CodePointStartBefore(std::string_view text, std::size_t end) {
  for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
    std::size_t at = end - back;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      std::size_t length = 0;
      Decode(text, at, length);
      return at + length == end ? at : end - 1;
    }
  }
  return end - 1;
}

// Whether the break at `at` (a code point start inside the text) is decided
// by the two characters around it alone. After a regional indicator (pairs),
// an extender or a joiner (emoji sequences) it depends on what came before.
bool FixedBoundary(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size()) return true;
  if (IsPrintableAscii(text[at - 1]) && IsPrintableAscii(text[at])) return true;
  std::size_t length = 0;
  utf8proc_int32_t before = Decode(text, CodePointStartBefore(text, at), length);
  utf8proc_int32_t after = Decode(text, at, length);
  if (before < 0 || after < 0) return true;  // an invalid byte stands alone
  switch (utf8proc_get_property(before)->boundclass) {
    case UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR:
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_ZWJ:
      return false;
    default:
      break;
  }
  utf8proc_int32_t state = 0;
  return utf8proc_grapheme_break_stateful(before, after, &state);
}

}  // namespace

std::size_t ClusterEnd(std::string_view text, std::size_t start) {
  if (start + 1 < text.size() && IsPrintableAscii(text[start]) && IsPrintableAscii(text[start + 1])) {
    return start + 1;
  }
  // As Graphemes does from a boundary: the state starts afresh there.
  std::size_t length = 0;
  utf8proc_int32_t previous = Decode(text, start, length);
  std::size_t at = start + length;
  utf8proc_int32_t state = 0;
  while (at < text.size()) {
    utf8proc_int32_t code = Decode(text, at, length);
    if (previous < 0 || code < 0 || utf8proc_grapheme_break_stateful(previous, code, &state)) break;
    previous = code;
    at += length;
  }
  return at < text.size() ? at : text.size();
}

std::size_t ClusterStart(std::string_view text, std::size_t end) {
  if (IsPrintableAscii(text[end - 1]) && (end == 1 || IsPrintableAscii(text[end - 2]))) return end - 1;
  // Back to a boundary that nothing before it can move, then forward to `end`.
  std::size_t start = CodePointStartBefore(text, end);
  while (!FixedBoundary(text, start)) start = CodePointStartBefore(text, start);
  for (std::size_t next = ClusterEnd(text, start); next < end; next = ClusterEnd(text, start)) start = next;
  return start;
}

std::size_t FixedBoundaryAfter(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    std::size_t length = 0;
    Decode(text, at, length);
    at += length;
    if (FixedBoundary(text, at)) break;
  }
  return at < text.size() ? at : text.size();
}

std::vector<std::string_view> Graphemes(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  std::size_t at = 0;
  utf8proc_int32_t previous = -1;
  utf8proc_int32_t state = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    utf8proc_int32_t code = Decode(text, at, length);
    bool boundary = at == start || previous < 0 || code < 0 || utf8proc_grapheme_break_stateful(previous, code, &state);
    if (boundary && at != start) {
      out.push_back(text.substr(start, at - start));
      start = at;
      state = 0;
    }
    previous = code;
    at += length;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

int ClusterWidth(std::string_view cluster) {
  std::size_t length = 0;
  utf8proc_int32_t code = Decode(cluster, 0, length);
  if (code < 0) return 1;
  int width = utf8proc_charwidth(code);
  // An emoji presentation selector widens the character before it.
  if (cluster.find("\xEF\xB8\x8F") != std::string_view::npos && width == 1) width = 2;
  return width;
}

int DisplayWidth(std::string_view text) {
  bool plain_ascii = true;
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7F) {
      plain_ascii = false;
      break;
    }
  }
  if (plain_ascii) return static_cast<int>(text.size());
  int width = 0;
  if (SumOfLoneWidths(text, width)) return width;
  width = 0;
  for (std::string_view cluster : Graphemes(text)) width += ClusterWidth(cluster);
  return width;
}

}  // namespace widgets
