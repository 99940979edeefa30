#include "unicode/width.hpp"

#include <utf8proc.h>

#include <algorithm>

#include "sys/ascii.hpp"
#include "unicode/utf8.hpp"

namespace unicode {
namespace {

constexpr char32_t kEmojiPresentationCode = 0xFE0F;

unsigned char Byte(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

int BoundClass(char32_t code) { return utf8proc_get_property(static_cast<utf8proc_int32_t>(code))->boundclass; }

bool IsRegionalIndicator(char32_t code) { return code >= 0x1F1E6 && code <= 0x1F1FF; }

// Symbols that Unicode calls narrow and terminals draw two columns wide: the
// circled numbers on black squares and the hexagrams.
bool IsWideInTerminals(char32_t code) {
  return (code >= 0x3248 && code <= 0x324F) || (code >= 0x4DC0 && code <= 0x4DFF);
}

// The columns a code point of a cluster takes, given the one after it (0 at
// the end). Terminals give a column to what Unicode draws as zero width but
// spacing: a spacing mark (the vowel signs of Indic scripts), and a mark
// that goes before a number (U+0600) even alone. A narrow character that
// U+FE0F asks to show as an emoji takes two columns, as kitty draws it.
int CodeColumns(char32_t code, char32_t next) {
  const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(code));
  const int width = property->charwidth;  // what utf8proc_charwidth gives, without a second lookup
  if (width != 0) {
    if (width > 1 || IsWideInTerminals(code)) return 2;
    if (next == kEmojiPresentationCode) return 2;
    return 1;
  }
  return property->category == UTF8PROC_CATEGORY_MC || property->boundclass == UTF8PROC_BOUNDCLASS_PREPEND ? 1 : 0;
}

// The start of the code point that ends at `end`, as a forward decoding
// reads it: a byte that is not part of well-formed UTF-8 stands alone.
std::size_t CodePointStartBefore(std::string_view text, std::size_t end) {
  for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
    const std::size_t at = end - back;
    if ((Byte(text, at) & 0xC0) != 0x80) return at + Utf8SequenceLength(text, at) == end ? at : end - 1;
  }
  return end - 1;
}

// Whether the break at `at`, a code point start inside the text, is decided
// by the two characters around it alone. After a regional indicator (pairs),
// an extender or a joiner (emoji sequences) it depends on what came before.
bool FixedBoundary(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size()) return true;
  if (sys::IsPrintableAscii(text[at - 1]) && sys::IsPrintableAscii(text[at])) return true;
  char32_t before = 0;
  char32_t after = 0;
  if (DecodeUtf8(text, CodePointStartBefore(text, at), before) == 0 || DecodeUtf8(text, at, after) == 0) {
    return true;  // a stray byte stands alone
  }
  switch (BoundClass(before)) {
    case UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR:
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_ZWJ: return false;
    default: break;
  }
  utf8proc_int32_t state = 0;
  return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(before), static_cast<utf8proc_int32_t>(after),
                                          &state);
}

}  // namespace

std::size_t ClusterStart(std::string_view text, std::size_t end) {
  if (sys::IsPrintableAscii(text[end - 1]) && (end == 1 || sys::IsPrintableAscii(text[end - 2]))) return end - 1;
  // Back to a boundary that nothing before it can move, then forward to `end`.
  std::size_t start = CodePointStartBefore(text, end);
  while (!FixedBoundary(text, start)) start = CodePointStartBefore(text, start);
  for (std::size_t next = start + ClusterLength(text, start); next < end; next += ClusterLength(text, next)) {
    start = next;
  }
  return start;
}

std::size_t FixedBoundaryAfter(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, at);
    at += length == 0 ? 1 : length;
    if (FixedBoundary(text, at)) break;
  }
  return std::min(at, text.size());
}

std::size_t ClusterLength(std::string_view text, std::size_t at) {
  // Two ASCII characters in a row never join, except CR LF: most text takes
  // this road and never decodes.
  const unsigned char lead = Byte(text, at);
  if (lead < 0x80 && (at + 1 == text.size() || Byte(text, at + 1) < 0x80)) {
    return lead == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  }
  char32_t previous = 0;
  const std::size_t first = DecodeUtf8(text, at, previous);
  if (first == 0) return 1;
  utf8proc_int32_t state = 0;
  std::size_t end = at + first;
  while (end < text.size()) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8(text, end, code);
    if (length == 0 || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                        static_cast<utf8proc_int32_t>(code), &state)) {
      break;
    }
    previous = code;
    end += length;
  }
  return end - at;
}

std::vector<std::string_view> Graphemes(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = ClusterLength(text, at);
    out.push_back(text.substr(at, length));
    at += length;
  }
  return out;
}

int ClusterWidth(std::string_view cluster) {
  if (cluster.empty()) return 0;
  const unsigned char lead = Byte(cluster, 0);
  if (lead < 0x80 && cluster.size() == 1) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  // Terminals give each code point its own columns and add them up, so the
  // cluster takes the sum. Only a flag's second indicator adds nothing: every
  // terminal draws a pair as one emoji.
  int width = 0;
  bool after_indicator = false;
  // Each code point is decoded once: the walk looks at the next one before
  // it steps there.
  for (auto unit = Utf8Units(cluster).begin(); unit != std::default_sentinel;) {
    const Utf8Unit here = *unit;
    ++unit;
    if (here.IsBad()) {
      width += 1;  // shown as U+FFFD
      after_indicator = false;
      continue;
    }
    const char32_t code = here.code;
    const char32_t next = unit == std::default_sentinel || (*unit).IsBad() ? 0 : (*unit).code;
    if (IsRegionalIndicator(code)) {
      width += after_indicator ? 0 : 2;
      after_indicator = !after_indicator;
      continue;
    }
    after_indicator = false;
    width += CodeColumns(code, next);
  }
  return width;
}

int DisplayWidth(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), sys::IsPrintableAscii)) {
    return static_cast<int>(text.size());
  }
  int width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = ClusterLength(text, at);
    width += ClusterWidth(text.substr(at, length));
    at += length;
  }
  return width;
}

}  // namespace unicode
