// Dotenv files: "NAME=value" lines with an optional "export " in front, blank
// lines and "#" comment lines. A value is bare (up to a "#" after a blank),
// in single quotes (taken as written) or in double quotes (with backslash
// escapes); quoted values may span lines. Any other line fails the read.
// Values are taken literally: "$NAME" is not expanded.

#include <algorithm>
#include <optional>
#include <string>

#include "cfg/formats.hpp"
#include "cfg/text.hpp"
#include "sys/ascii.hpp"

namespace cfg {

namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || sys::IsAsciiDigit(c) || c == '_' || c == '.' || c == '-';
}

class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  sys::Result<Table> Run() {
    Table table;
    while (pos_ < in_.size()) {
      SkipBlanks();
      if (AtLineEnd()) {
        SkipLineEnd();
        continue;
      }
      if (in_[pos_] == '#') {
        SkipToLineEnd();
        continue;
      }
      if (in_.substr(pos_, 7) == "export " || in_.substr(pos_, 7) == "export\t") {
        pos_ += 7;
        SkipBlanks();
      }
      std::size_t start = pos_;
      while (pos_ < in_.size() && IsNameChar(in_[pos_])) ++pos_;
      std::string_view name = in_.substr(start, pos_ - start);
      SkipBlanks();
      if (name.empty() || pos_ >= in_.size() || in_[pos_] != '=') return Fail(pos_, "expected NAME=value");
      ++pos_;
      SkipBlanks();
      sys::Result<std::string> value = Value();
      if (!value) return value.failure();
      Put(table, name, Node::Text(*std::move(value)));
    }
    return table;
  }

 private:
  sys::Result<std::string> Value() {
    if (pos_ < in_.size() && (in_[pos_] == '\'' || in_[pos_] == '"')) {
      const std::size_t open = pos_;
      std::optional<std::string> value = in_[pos_] == '\'' ? Single() : Double();
      if (!value) return Fail(open, "no closing quote");
      // After the closing quote only blanks and a comment may follow.
      SkipBlanks();
      if (!AtLineEnd() && in_[pos_] != '#') return Fail(pos_, "text after the closing quote");
      SkipToLineEnd();
      return *std::move(value);
    }
    std::size_t end = std::min(in_.find('\n', pos_), in_.size());
    std::string_view raw = in_.substr(pos_, end - pos_);
    SkipToLineEnd();
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    return std::string(text::TrimBlanks(text::CutInlineComment(raw, "#")));
  }

  std::optional<std::string> Single() {
    std::size_t close = in_.find('\'', pos_ + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string value(in_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    return value;
  }

  std::optional<std::string> Double() {
    std::string value;
    for (++pos_; pos_ < in_.size(); ++pos_) {
      char c = in_[pos_];
      if (c == '"') {
        ++pos_;
        return value;
      }
      if (c != '\\' || pos_ + 1 == in_.size()) {
        value += c;
        continue;
      }
      switch (char next = in_[++pos_]) {
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case '"':
        case '\\':
        case '$':
        case '\'': value += next; break;
        default: value += '\\'; value += next;
      }
    }
    return std::nullopt;  // no closing quote
  }

  // A syntax error met at `at`.
  sys::Error Fail(std::size_t at, const char* what) const { return {text::Position(in_, at) + ": " + what}; }

  void SkipBlanks() {
    while (pos_ < in_.size() && text::IsBlank(in_[pos_])) ++pos_;
  }
  bool AtLineEnd() const {
    return pos_ >= in_.size() || in_[pos_] == '\n' || (in_[pos_] == '\r' && in_.substr(pos_, 2) == "\r\n");
  }
  void SkipLineEnd() {
    if (pos_ < in_.size() && in_[pos_] == '\r') ++pos_;
    if (pos_ < in_.size() && in_[pos_] == '\n') ++pos_;
  }
  void SkipToLineEnd() {
    std::size_t end = in_.find('\n', pos_);
    pos_ = end == std::string_view::npos ? in_.size() : end + 1;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

sys::Result<Table> ParseDotenv(std::string_view content) { return Parser(text::SkipBom(content)).Run(); }

}  // namespace cfg
