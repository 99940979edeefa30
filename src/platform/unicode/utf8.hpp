#pragma once
// UTF-8 sequences and UTF-16 surrogates, for every reader and writer of text.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace unicode {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length (1 to 4) of the sequence that a byte of this value begins, or 0
// when it begins none: a continuation byte, 0xC0 and 0xC1 (only overlong
// forms start with them), 0xF5 and above.
std::size_t Utf8LeadLength(unsigned char lead);

// Whether `byte` may stand at `index` (1 to 3) of a sequence begun by
// `lead`. The second byte's range depends on the lead: that rules out
// overlong forms, encoded surrogates and values beyond U+10FFFF.
bool Utf8FollowerFits(unsigned char lead, std::size_t index, unsigned char byte);

// The length (1 to 4) of the well-formed sequence at s[at], or 0 when the
// byte there does not begin one (a sequence cut off by the end included).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t at);

// As Utf8SequenceLength; on success also sets `code` to the code point.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& code);

// Appends the UTF-8 form of `code`; a surrogate or a value beyond U+10FFFF
// has none and comes out as U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// One step of a walk over text that may hold bad bytes: a well-formed
// sequence and its code point, or one byte that is part of none. Every
// reader that repairs text takes a bad byte on its own, one at a time, so
// that each becomes exactly one U+FFFD (or one escape).
struct Utf8Unit {
  // The code of a bad byte: above every code point, so that no range test
  // on `code` takes it for a character.
  static constexpr char32_t kBadByte = 0xFFFFFFFF;

  std::string_view bytes;  // the whole sequence, or the one bad byte
  char32_t code;           // the code point, or kBadByte

  bool IsBad() const { return code == kBadByte; }
  // The unit as it stands in repaired text: its bytes, or U+FFFD.
  std::string_view Repaired() const { return IsBad() ? kReplacement : bytes; }
};

// The unit at s[at], which must be inside `s`; its bytes are never empty.
// DecodeNonAsciiUnit is its out-of-line part, for a lead of 0x80 or above.
Utf8Unit DecodeNonAsciiUnit(std::string_view s, std::size_t at);
inline Utf8Unit Utf8UnitAt(std::string_view s, std::size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  if (lead < 0x80) return {std::string_view(s.data() + at, 1), lead};  // the usual case, without a call
  return DecodeNonAsciiUnit(s, at);
}

// The units of a text in order, for a range-for:
//   for (const unicode::Utf8Unit unit : unicode::Utf8Units(text)) ...
class Utf8Units {
 public:
  class Iterator {
   public:
    explicit Iterator(std::string_view text) : text_(text) { Read(); }
    const Utf8Unit& operator*() const { return unit_; }
    Iterator& operator++() {
      at_ += unit_.bytes.size();
      Read();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return at_ >= text_.size(); }

   private:
    void Read() {
      if (at_ < text_.size()) unit_ = Utf8UnitAt(text_, at_);
    }
    std::string_view text_;
    std::size_t at_ = 0;
    Utf8Unit unit_{};
  };

  explicit Utf8Units(std::string_view text) : text_(text) {}
  Iterator begin() const { return Iterator(text_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::string_view text_;
};

// `text` repaired into well-formed UTF-8: every byte that is not part of a
// well-formed sequence becomes one U+FFFD, the rule keys read from the
// terminal follow. Well-formed text comes back unchanged.
std::string RepairUtf8(std::string_view text);

// Whether s[at] begins a C1 control character, U+0080 to U+009F: the two
// bytes 0xC2 0x80 to 0xC2 0x9F. Terminals act on some of them.
inline bool IsC1ControlAt(std::string_view s, std::size_t at) {
  return at + 1 < s.size() && static_cast<unsigned char>(s[at]) == 0xC2 &&
         static_cast<unsigned char>(s[at + 1]) >= 0x80 && static_cast<unsigned char>(s[at + 1]) <= 0x9F;
}

// UTF-16 surrogates: JSON and properties files write a character beyond
// U+FFFF as two "\u" escapes, a high surrogate and then a low one.
inline bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character that a high and a low surrogate stand for together.
inline char32_t CombineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace unicode
