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
inline std::size_t Utf8LeadLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` may stand at `index` (1 to 3) of a sequence begun by
// `lead`. The second byte's range depends on the lead: that rules out
// overlong forms, encoded surrogates and values beyond U+10FFFF.
inline bool Utf8FollowerFits(unsigned char lead, std::size_t index, unsigned char byte) {
  unsigned char low = 0x80, high = 0xBF;
  if (index == 1) {
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  }
  return byte >= low && byte <= high;
}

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
  char32_t code = 0;       // the code point, or kBadByte

  bool IsBad() const { return code == kBadByte; }
  // The unit as it stands in repaired text: its bytes, or U+FFFD.
  std::string_view Repaired() const { return IsBad() ? kReplacement : bytes; }
};

// The unit at s[at], which must be inside `s`; its bytes are never empty.
// Inline, checking and decoding in one pass over the bytes: the walks of
// whole documents come here for every non-ASCII character, and a caller that
// only copies the bytes lets the compiler drop the decoding.
inline Utf8Unit Utf8UnitAt(std::string_view s, std::size_t at) {
  const char* bytes = s.data() + at;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {std::string_view(bytes, 1), lead};
  const Utf8Unit bad{std::string_view(bytes, 1), Utf8Unit::kBadByte};
  const std::size_t length = Utf8LeadLength(lead);
  if (length == 0 || s.size() - at < length) return bad;
  char32_t value = lead & (0x7F >> length);  // the lead keeps 5, 4 or 3 value bits; each follower 6
  for (std::size_t i = 1; i < length; ++i) {
    const auto follower = static_cast<unsigned char>(bytes[i]);
    if (!Utf8FollowerFits(lead, i, follower)) return bad;
    value = (value << 6) | (follower & 0x3F);
  }
  return {std::string_view(bytes, length), value};
}

// The units of a text in order, for a range-for:
//   for (const unicode::Utf8Unit unit : unicode::Utf8Units(text)) ...
class Utf8Units {
 public:
  class Iterator {
   public:
    explicit Iterator(std::string_view text) : rest_(text) { Read(); }
    const Utf8Unit& operator*() const { return unit_; }
    Iterator& operator++() {
      rest_.remove_prefix(unit_.bytes.size());
      Read();
      return *this;
    }
    // The end is an empty unit: after an ASCII byte the compiler sees that
    // the walk goes on without a second test of the position.
    bool operator==(std::default_sentinel_t) const { return unit_.bytes.empty(); }

   private:
    void Read() { unit_ = rest_.empty() ? Utf8Unit{} : Utf8UnitAt(rest_, 0); }
    std::string_view rest_;  // from the current unit on
    Utf8Unit unit_;
  };

  explicit Utf8Units(std::string_view text) : text_(text) {}
  Iterator begin() const { return Iterator(text_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::string_view text_;
};

// Walks `text` as Utf8Units does, but hands each run of bytes for which
// `plain(char)` holds to `run` in one piece: the fast path of a writer that
// copies most bytes as they are. `plain` may hold only for ASCII bytes (a run
// must not end inside a sequence); every other unit goes to `each`.
template <typename Plain, typename Run, typename Each>
void WalkUtf8(std::string_view text, Plain plain, Run run, Each each) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && plain(text[end])) ++end;
    if (end > at) {
      run(text.substr(at, end - at));
      at = end;
      if (at == text.size()) break;
    }
    const Utf8Unit unit = Utf8UnitAt(text, at);
    each(unit);
    at += unit.bytes.size();
  }
}

// `text` repaired into well-formed UTF-8: every byte that is not part of a
// well-formed sequence becomes one U+FFFD, the rule keys read from the
// terminal follow. Well-formed text comes back unchanged.
std::string RepairUtf8(std::string_view text);

// A text cut at a bound in bytes may end inside a character: `text` without
// that piece, which would otherwise be shown as replacement characters.
std::string_view WithoutCutCharacter(std::string_view text);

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
