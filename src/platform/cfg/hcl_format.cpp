// HCL configuration: attributes "name = value" (strings, numbers, switches,
// lists and "{ ... }" objects as values), blocks "name { ... }" and
// "name "label" ... { ... }", comments "#", "//" and "/* */", and heredoc
// strings "<<EOF" / "<<-EOF". A block becomes a nested table, one level per
// label. Anything else fails the read.

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "cfg/formats.hpp"
#include "cfg/text.hpp"
#include "sys/ascii.hpp"
#include "sys/hex.hpp"
#include "unicode/utf8.hpp"

namespace cfg {

namespace {

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Dots and dashes belong to a name, so "a.b = 1" sets one key "a.b" and opens no nested table.
bool IsIdentChar(char c) { return IsIdentStart(c) || sys::IsAsciiDigit(c) || c == '-' || c == '.'; }

// A syntax error: what was wrong, at the parser's position when it was met.
struct Fail {
  const char* what;
};

constexpr char kTooDeep[] = "nested too deep";

// Stores a block's table under `key`, merging it into a table already there.
void Merge(Table& into, const std::string& key, Table table) {
  // An entry that is missing or holds a plain value is replaced whole; two tables are joined key
  // by key, later values winning. Tables nest no deeper than Body allows, which bounds this
  // recursion.
  auto it = into.find(key);
  if (it == into.end() || !it->second.table) {
    into.insert_or_assign(key, Node::Nested(std::move(table)));
    return;
  }
  for (auto& [name, node] : table) {
    if (node.table) {
      Merge(*it->second.table, name, std::move(*node.table));
    } else {
      it->second.table->insert_or_assign(name, std::move(node));
    }
  }
}

class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  Table Document() {
    Table table = Body(0, false);
    if (pos_ != in_.size()) throw Fail{"text after the document"};
    return table;
  }

  // Where the parser stands; after a failure, where it was met.
  std::size_t Where() const { return pos_; }

 private:
  // Items up to the end of input (top level) or up to the closing "}".
  Table Body(int depth, bool braced) {
    if (depth >= kMaxTableDepth) throw Fail{kTooDeep};
    Table table;
    for (;;) {
      SkipSpace();
      if (pos_ == in_.size()) {
        if (braced) throw Fail{"no closing \"}\""};
        return table;
      }
      if (braced && in_[pos_] == '}') {
        ++pos_;
        return table;
      }
      std::string key = sys::AsciiLower(Key());
      SkipSpace();
      if (Peek() == '=') {
        ++pos_;
        SkipSpace();
        table.insert_or_assign(key, Value(depth));
        SkipSpace();
        if (Peek() == ',') ++pos_;
        continue;
      }
      Block(table, key, depth);
    }
  }

  // A block after its name: labels, then "{ body }".
  void Block(Table& table, const std::string& name, int depth) {
    std::vector<std::string> path{name};
    while (Peek() != '{') {
      if (Peek() != '"' && !IsIdentStart(Peek())) throw Fail{"expected \"=\", a label or \"{\""};
      if (path.size() > static_cast<std::size_t>(kMaxTableDepth)) throw Fail{kTooDeep};
      path.push_back(sys::AsciiLower(Key()));
      SkipSpace();
    }
    ++pos_;
    Table body = Body(depth + static_cast<int>(path.size()), true);
    for (std::size_t i = path.size() - 1; i > 0; --i) {
      Table outer;
      outer.emplace(path[i], Node::Nested(std::move(body)));
      body = std::move(outer);
    }
    Merge(table, path[0], std::move(body));
  }

  std::string Key() {
    if (Peek() == '"') return String();
    if (!IsIdentStart(Peek())) throw Fail{"expected a name"};
    std::size_t start = pos_;
    while (pos_ < in_.size() && IsIdentChar(in_[pos_])) ++pos_;
    return std::string(in_.substr(start, pos_ - start));
  }

  Node Value(int depth) {
    char c = Peek();
    if (c == '"') return Node::Text(String());
    if (c == '<' && in_.substr(pos_, 2) == "<<") return Node::Text(Heredoc());
    if (c == '[') {
      List(depth + 1);
      return Node::Other();
    }
    if (c == '{') {
      ++pos_;
      return Node::Nested(Body(depth + 1, true));
    }
    if (c == '-' || c == '+' || sys::IsAsciiDigit(c)) return Node::Text(Number());
    if (IsIdentStart(c)) {
      std::size_t start = pos_;
      while (pos_ < in_.size() && IsIdentChar(in_[pos_])) ++pos_;
      std::string_view word = in_.substr(start, pos_ - start);
      if (word == "true" || word == "false") return Node::Text(std::string(word));
      if (word == "null") return Node::Other();
    }
    throw Fail{"expected a value"};
  }

  void List(int depth) {
    if (depth >= kMaxTableDepth) throw Fail{kTooDeep};
    ++pos_;  // "["
    for (;;) {
      SkipSpace();
      if (Peek() == ']') {
        ++pos_;
        return;
      }
      Value(depth);
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
      } else if (Peek() != ']') {
        throw Fail{"expected \",\" or \"]\""};
      }
    }
  }

  std::string Number() {
    std::size_t start = pos_;
    if (Peek() == '-' || Peek() == '+') ++pos_;
    bool negative = in_[start] == '-';
    if (in_.substr(pos_, 2) == "0x" || in_.substr(pos_, 2) == "0X") {
      pos_ += 2;
      std::size_t digits = pos_;
      while (pos_ < in_.size() && sys::IsAsciiHexDigit(in_[pos_])) ++pos_;
      std::uint64_t value = 0;
      auto [end, ec] = std::from_chars(in_.data() + digits, in_.data() + pos_, value, 16);
      if (ec != std::errc() || pos_ == digits) throw Fail{"malformed number"};
      return (negative && value != 0 ? "-" : "") + std::to_string(value);
    }
    std::size_t digits = pos_;
    while (pos_ < in_.size() && sys::IsAsciiDigit(in_[pos_])) ++pos_;
    if (pos_ == digits) throw Fail{"malformed number"};
    bool fraction = false;
    if (Peek() == '.' && pos_ + 1 < in_.size() && sys::IsAsciiDigit(in_[pos_ + 1])) {
      fraction = true;
      for (++pos_; pos_ < in_.size() && sys::IsAsciiDigit(in_[pos_]);) ++pos_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      fraction = true;
      ++pos_;
      if (Peek() == '-' || Peek() == '+') ++pos_;
      std::size_t exponent = pos_;
      while (pos_ < in_.size() && sys::IsAsciiDigit(in_[pos_])) ++pos_;
      if (pos_ == exponent) throw Fail{"malformed number"};
    }
    if (pos_ < in_.size() && IsIdentChar(in_[pos_])) throw Fail{"malformed number"};  // "12abc"
    std::string_view number = in_.substr(start, pos_ - start);
    if (number[0] == '+') number.remove_prefix(1);  // from_chars takes no plus sign
    if (!fraction) {
      std::int64_t value = 0;
      auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
      if (ec == std::errc()) return IntegerText(value);
    }
    const std::optional<double> value = FloatFromText(number);
    if (!value) throw Fail{"malformed number"};
    return FloatText(*value);
  }

  // A quoted string on one line, with backslash escapes. Interpolations
  // "${ ... }" are kept as written, quotes inside them included.
  std::string String() {
    std::string out;
    ++pos_;  // opening quote
    int interpolation = 0;
    while (pos_ < in_.size()) {
      char c = in_[pos_];
      if (c == '\n') throw Fail{"a line break in a string"};
      if (interpolation > 0) {
        if (c == '{') ++interpolation;
        if (c == '}') --interpolation;
        out += c;
        ++pos_;
        continue;
      }
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == '$' && in_.substr(pos_, 2) == "${") {
        interpolation = 1;
        out += "${";
        pos_ += 2;
        continue;
      }
      if (c != '\\') {
        out += c;
        ++pos_;
        continue;
      }
      Escape(out);
    }
    throw Fail{"no closing quote"};  // no closing quote
  }

  void Escape(std::string& out) {
    if (pos_ + 1 >= in_.size()) throw Fail{"a backslash at the end"};
    char c = in_[pos_ + 1];
    pos_ += 2;
    switch (c) {
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case '"': out += '"'; return;
      case '\\': out += '\\'; return;
      case 'u':
      case 'U': {
        std::size_t length = c == 'u' ? 4 : 8;
        long value = sys::HexValue(in_.substr(pos_, length));
        if (value < 0 || pos_ + length > in_.size()) throw Fail{"malformed unicode escape"};
        pos_ += length;
        unicode::AppendUtf8(out, static_cast<char32_t>(value));
        return;
      }
      default: throw Fail{"unknown escape"};
    }
  }

  // "<<MARK" or "<<-MARK", a line break, the lines of the text, and a line
  // holding only MARK (blanks around it allowed). "<<-" removes the
  // indentation common to the text's lines.
  std::string Heredoc() {
    pos_ += 2;
    bool indented = Peek() == '-';
    if (indented) ++pos_;
    std::size_t start = pos_;
    while (pos_ < in_.size() && IsIdentChar(in_[pos_])) ++pos_;
    std::string_view mark = in_.substr(start, pos_ - start);
    if (mark.empty()) throw Fail{"a heredoc without its mark"};
    while (Peek() == ' ' || Peek() == '\t' || Peek() == '\r') ++pos_;
    if (Peek() != '\n') throw Fail{"expected a line break after the heredoc mark"};
    ++pos_;
    std::vector<std::string_view> lines;
    for (;;) {
      if (pos_ >= in_.size()) throw Fail{"no closing heredoc mark"};  // no closing mark
      std::size_t end = std::min(in_.find('\n', pos_), in_.size());
      std::string_view line = in_.substr(pos_, end - pos_);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      pos_ = end;  // the closing line's break is left to the caller
      if (text::TrimBlanks(line) == mark) break;
      lines.push_back(line);
      if (pos_ < in_.size()) ++pos_;
    }
    std::size_t indent = std::string_view::npos;
    if (indented) {
      for (std::string_view line : lines) {
        if (text::TrimBlanks(line).empty()) continue;
        std::size_t blanks = 0;
        while (blanks < line.size() && text::IsBlank(line[blanks])) ++blanks;
        indent = std::min(indent, blanks);
      }
    }
    std::string out;
    for (std::string_view line : lines) {
      if (indented && indent != std::string_view::npos) line.remove_prefix(std::min(indent, line.size()));
      out += line;
      out += '\n';
    }
    return out;
  }

  void SkipSpace() {
    while (pos_ < in_.size()) {
      char c = in_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else if (c == '#' || in_.substr(pos_, 2) == "//") {
        pos_ = std::min(in_.find('\n', pos_), in_.size());
      } else if (in_.substr(pos_, 2) == "/*") {
        std::size_t end = in_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) throw Fail{"unclosed comment"};
        pos_ = end + 2;
      } else {
        return;
      }
    }
  }

  // Gives a zero byte at the end of input, which matches no syntax character, so callers can
  // compare without a bounds check of their own.
  char Peek() const { return pos_ < in_.size() ? in_[pos_] : '\0'; }

  // Only a view: the content must outlive the parser.
  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

sys::Result<Table> ParseHcl(std::string_view content) {
  const std::string_view in = text::SkipBom(content);
  Parser parser(in);
  try {
    return parser.Document();
  } catch (const Fail& fail) {
    return sys::Error{text::Position(in, parser.Where()) + ": " + fail.what};
  }
}

}  // namespace cfg
