// INI configuration: "[section]" lines and "key = value" (or "key: value")
// lines; whole-line comments start with ";" or "#". Every key is stored as
// "section.key", keys before the first section under "DEFAULT", so an INI file
// never sets a top-level key. Lines have no length limit.

#include <string>
#include <vector>

#include "cfg/formats.hpp"
#include "cfg/text.hpp"

namespace cfg {

namespace {

bool IsCommentStart(std::string_view rest) { return rest.empty() || rest[0] == ';' || rest[0] == '#'; }

// A value without its inline comment (";" or "#" after a blank) and, when it
// is quoted as a whole, without its quotes.
std::string_view Value(std::string_view raw) {
  raw = text::TrimBlanks(raw);
  if (!raw.empty() && (raw[0] == '"' || raw[0] == '\'')) {
    std::size_t close = raw.find(raw[0], 1);
    if (close != std::string_view::npos && IsCommentStart(text::TrimBlanks(raw.substr(close + 1)))) {
      return raw.substr(1, close - 1);
    }
  }
  return text::TrimBlanks(text::CutInlineComment(raw, ";#"));
}

}  // namespace

sys::Result<Table> ParseIni(std::string_view content) {
  Table table;
  std::string section = "DEFAULT";
  const std::vector<std::string_view> lines = text::Lines(text::SkipBom(content));
  for (std::size_t n = 0; n < lines.size(); ++n) {
    auto failure = [n](std::string_view what) {
      return sys::Error{"line " + std::to_string(n + 1) + ": " + std::string(what)};
    };
    const std::string_view line = text::TrimBlanks(lines[n]);
    if (IsCommentStart(line)) continue;
    if (line[0] == '[') {
      std::size_t close = line.find(']');
      if (close == std::string_view::npos) return failure("no closing \"]\"");
      if (!IsCommentStart(text::TrimBlanks(line.substr(close + 1)))) return failure("text after \"]\"");
      std::string_view name = text::TrimBlanks(line.substr(1, close - 1));
      if (name.empty()) return failure("a section without a name");
      section = name;
      continue;
    }
    std::size_t separator = line.find_first_of("=:");
    if (separator == std::string_view::npos) return failure("expected key = value");
    std::string_view key = text::TrimBlanks(line.substr(0, separator));
    if (key.empty()) return failure("a value without a key");
    Put(table, section + "." + std::string(key), Node::Text(std::string(Value(line.substr(separator + 1)))));
  }
  return table;
}

}  // namespace cfg
