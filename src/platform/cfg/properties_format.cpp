// Properties files: "key=value", "key: value" or "key value" lines, "#" and
// "!" comment lines, a backslash at the end of a line joining the next one,
// and backslash escapes ("\t", "\n", "\r", "\f", "\uXXXX", and any other
// character standing for itself). Keys may contain dots; they are kept flat.

#include <algorithm>
#include <string>

#include "cfg/formats.hpp"
#include "cfg/text.hpp"
#include "sys/hex.hpp"
#include "unicode/utf8.hpp"

namespace cfg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\f'; }

std::string_view SkipSpace(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

// Physical lines end at "\n", "\r" or "\r\n".
std::vector<std::string_view> PhysicalLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n' && s[i] != '\r') continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

bool EndsInContinuation(std::string_view line) {
  std::size_t backslashes = 0;
  while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// Decodes the escapes of `raw`; false on a malformed "\u" escape.
bool Unescape(std::string_view raw, std::string& out) {
  char32_t high = 0;  // a pending high surrogate from "\uD8xx"
  auto flush_high = [&] {
    if (high != 0) unicode::AppendUtf8(out, 0xFFFD);
    high = 0;
  };
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      flush_high();
      out += raw[i];
      continue;
    }
    char c = raw[++i];
    if (c != 'u') {
      flush_high();
      switch (c) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'f': out += '\f'; break;
        default: out += c;
      }
      continue;
    }
    long value = sys::HexValue(raw.substr(i + 1, 4));
    if (value < 0 || i + 4 >= raw.size()) return false;
    i += 4;
    auto unit = static_cast<char32_t>(value);
    if (unicode::IsLowSurrogate(unit) && high != 0) {
      unicode::AppendUtf8(out, unicode::CombineSurrogates(high, unit));
      high = 0;
    } else if (unicode::IsHighSurrogate(unit)) {
      flush_high();
      high = unit;
    } else {
      flush_high();
      unicode::AppendUtf8(out, unit);
    }
  }
  flush_high();
  return true;
}

// Splits a logical line into its raw key and raw value.
std::pair<std::string_view, std::string_view> SplitEntry(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == '=' || c == ':' || IsSpace(c)) break;
    ++i;
  }
  i = std::min(i, line.size());
  std::string_view key = line.substr(0, i);
  std::string_view rest = SkipSpace(line.substr(i));
  if (!rest.empty() && (rest[0] == '=' || rest[0] == ':')) rest = SkipSpace(rest.substr(1));
  return {key, rest};
}

}  // namespace

sys::Result<Table> ParseProperties(std::string_view content) {
  Table table;
  std::vector<std::string_view> lines = PhysicalLines(content);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string_view first = SkipSpace(lines[n]);
    if (first.empty() || first[0] == '#' || first[0] == '!') continue;
    const std::size_t line_number = n + 1;
    std::string logical(first);
    while (EndsInContinuation(logical)) {
      logical.pop_back();
      if (++n == lines.size()) break;
      logical += SkipSpace(lines[n]);
    }
    auto [raw_key, raw_value] = SplitEntry(logical);
    std::string key, value;
    if (!Unescape(raw_key, key) || !Unescape(raw_value, value)) {
      return sys::Error{"line " + std::to_string(line_number) + ": malformed \\u escape"};
    }
    Put(table, key, Node::Text(std::move(value)));
  }
  return table;
}

}  // namespace cfg
