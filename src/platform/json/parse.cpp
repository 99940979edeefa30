// The parser: one pass over the input with an explicit stack of the open
// containers, so nesting depth costs heap, not call stack.

#include <cstdint>

#include "json/json.hpp"
#include "sys/hex.hpp"
#include "unicode/utf8.hpp"

namespace json {

namespace {

// A byte of a string that stands for itself: ASCII other than the quote, the
// backslash and the controls, which a string may not hold unescaped.
bool IsPlainStringByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

class Parser {
 public:
  explicit Parser(std::string_view input) : in_(input) {}

  std::optional<Value> Run() {
    SkipSpace();
    Value value;
    for (;;) {
      if (!ParseValueOrOpen(value)) return std::nullopt;
      // `value` is complete unless a container was just opened.
      if (opened_) {
        opened_ = false;
        if (!AfterOpen(value)) return std::nullopt;
        if (!closed_) continue;  // the first element follows
        closed_ = false;
      }
      // Hand the finished value to its containers, closing as many as end here.
      for (;;) {
        if (open_.empty()) {
          SkipSpace();
          if (pos_ != in_.size()) return std::nullopt;
          return value;
        }
        Value& parent = open_.back();
        if (parent.kind == Kind::Array) {
          parent.items.push_back(std::move(value));
        } else {
          parent.members.emplace_back(std::move(keys_.back()), std::move(value));
        }
        SkipSpace();
        if (Eat(',')) {
          SkipSpace();
          if (parent.kind == Kind::Object && !ParseMemberKey()) return std::nullopt;
          break;  // the next element follows
        }
        if (!Eat(parent.kind == Kind::Array ? ']' : '}')) return std::nullopt;
        value = std::move(parent);
        if (value.kind == Kind::Object) keys_.pop_back();
        open_.pop_back();
      }
    }
  }

 private:
  // Parses a scalar into `out`, or opens a container (pushing it and setting
  // opened_). On return the position is after the token.
  bool ParseValueOrOpen(Value& out) {
    if (pos_ >= in_.size()) return false;
    switch (in_[pos_]) {
      case '{':
      case '[': {
        if (open_.size() >= kMaxContainerDepth) return false;
        open_.emplace_back(in_[pos_] == '{' ? Kind::Object : Kind::Array);
        if (in_[pos_] == '{') keys_.emplace_back();
        ++pos_;
        opened_ = true;
        return true;
      }
      case '"': out = Value(Kind::String); return ParseString(out.text);
      case 't':
        out = Value(Kind::Bool);
        out.boolean = true;
        return EatWord("true");
      case 'f': out = Value(Kind::Bool); return EatWord("false");
      case 'n': out = Value(Kind::Null); return EatWord("null");
      default: out = Value(Kind::Number); return ParseNumber(out.text);
    }
  }

  // Right after "[" or "{": either the container closes at once (closed_ is
  // set and `value` is the empty container) or the first element follows.
  bool AfterOpen(Value& value) {
    SkipSpace();
    Value& top = open_.back();
    const char close = top.kind == Kind::Array ? ']' : '}';
    if (Eat(close)) {
      value = std::move(top);
      if (value.kind == Kind::Object) keys_.pop_back();
      open_.pop_back();
      closed_ = true;
      return true;
    }
    return top.kind == Kind::Array || ParseMemberKey();
  }

  // `"key" :` with the white space around the colon and before the value.
  bool ParseMemberKey() {
    if (pos_ >= in_.size() || in_[pos_] != '"') return false;
    keys_.back().clear();
    if (!ParseString(keys_.back())) return false;
    SkipSpace();
    if (!Eat(':')) return false;
    SkipSpace();
    return true;
  }

  bool ParseString(std::string& out) {
    ++pos_;  // the opening quote
    for (;;) {
      // ASCII that stands for itself, most of a string, is copied in runs.
      std::size_t plain = pos_;
      while (plain < in_.size() && IsPlainStringByte(in_[plain])) ++plain;
      out.append(in_.substr(pos_, plain - pos_));
      pos_ = plain;
      if (pos_ >= in_.size()) return false;
      const unsigned char c = static_cast<unsigned char>(in_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!ParseEscape(out)) return false;
        continue;
      }
      const unicode::Utf8Unit unit = unicode::Utf8UnitAt(in_, pos_);
      out += unit.Repaired();  // one U+FFFD for each stray byte
      pos_ += unit.bytes.size();
    }
  }

  bool ParseEscape(std::string& out) {
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) return false;
    const char c = in_[pos_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t unit = 0;
    if (!ParseHex4(unit)) return false;
    if (unicode::IsHighSurrogate(unit)) {
      // A high surrogate counts only when a low one follows at once; else it
      // is lone, and whatever follows is read on its own.
      std::uint32_t low = 0;
      const std::size_t mark = pos_;
      if (pos_ + 1 < in_.size() && in_[pos_] == '\\' && in_[pos_ + 1] == 'u') {
        pos_ += 2;
        if (ParseHex4(low) && unicode::IsLowSurrogate(low)) {
          unicode::AppendUtf8(out, unicode::CombineSurrogates(unit, low));
          return true;
        }
        pos_ = mark;
      }
      out += unicode::kReplacement;
      return true;
    }
    if (unicode::IsLowSurrogate(unit)) {
      out += unicode::kReplacement;
      return true;
    }
    unicode::AppendUtf8(out, unit);
    return true;
  }

  bool ParseHex4(std::uint32_t& unit) {
    if (in_.size() - pos_ < 4) return false;
    const long value = sys::HexValue(in_.substr(pos_, 4));
    if (value < 0) return false;
    unit = static_cast<std::uint32_t>(value);
    pos_ += 4;
    return true;
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, kept as written.
  bool ParseNumber(std::string& out) {
    const std::size_t start = pos_;
    Eat('-');
    if (Eat('0')) {
      // no further integer digits after a leading zero
    } else if (!EatDigits()) {
      return false;
    }
    if (Eat('.') && !EatDigits()) return false;
    if (Eat('e') || Eat('E')) {
      if (!Eat('+')) Eat('-');
      if (!EatDigits()) return false;
    }
    out.assign(in_.substr(start, pos_ - start));
    return true;
  }

  bool EatDigits() {
    const std::size_t start = pos_;
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }

  bool EatWord(std::string_view word) {
    if (in_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool Eat(char c) {
    if (pos_ < in_.size() && in_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void SkipSpace() {
    while (pos_ < in_.size() && (in_[pos_] == ' ' || in_[pos_] == '\t' || in_[pos_] == '\n' || in_[pos_] == '\r')) {
      ++pos_;
    }
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<Value> open_;        // the open containers, outermost first
  std::vector<std::string> keys_;  // the pending member key of each open object
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace

std::optional<Value> Parse(std::string_view input) { return Parser(input).Run(); }

}  // namespace json
