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

}  // namespace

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
