/*
 * Byte-wise scanning for the format parsers: the string views returned point into the caller's
 * text and copy nothing, so that text must outlive them.
 */
#include "cfg/text.hpp"

namespace cfg::text {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view CutInlineComment(std::string_view s, std::string_view marks) {
  // Starts at 1 so that s[i - 1] exists; "a#b ;c" with marks ";#" gives "a#b ", whose trailing
  // blank is left to the caller.
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (marks.find(s[i]) != std::string_view::npos && IsBlank(s[i - 1])) return s.substr(0, i);
  }
  return s;
}

std::string_view SkipBom(std::string_view s) {
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  return s;
}

std::vector<std::string_view> Lines(std::string_view s) {
  std::vector<std::string_view> lines;
  while (!s.empty()) {
    std::size_t end = s.find('\n');
    std::string_view line = s.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A final "\n" adds no empty line: "a\n" gives just "a", while "a\n\nb" keeps its middle one.
    if (end == std::string_view::npos) break;
    s.remove_prefix(end + 1);
  }
  return lines;
}

std::string Position(std::string_view s, std::size_t pos) {
  const std::string_view before = s.substr(0, pos);
  std::size_t line = 1;
  for (char c : before) line += c == '\n' ? 1 : 0;
  const std::size_t line_start = before.rfind('\n');  // npos + 1 is 0
  // For "ab\ncd" and pos 4, before is "ab\nc" and line_start 2, so the column is 4 - 3 + 1 = 2.
  const std::size_t column = before.size() - (line_start + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace cfg::text
