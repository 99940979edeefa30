#include "term/decoder.hpp"

#include <algorithm>

#include "unicode/utf8.hpp"

namespace term {
namespace {

constexpr char kEsc = '\x1b';
// A sequence with no final byte within this many bytes is not one we know.
constexpr size_t kMaxSequence = 32;

enum class Step {
  kKey,   // `key` decoded from `used` bytes
  kSkip,  // `used` bytes dropped
  kMore,  // not enough bytes yet
};

struct Parsed {
  Step step = Step::kSkip;
  size_t used = 0;
  Key key;
};

Parsed MakeKey(KeyType type, size_t used, bool alt = false) {
  Parsed p{Step::kKey, used, {}};
  p.key.type = type;
  p.key.alt = alt;
  return p;
}

Parsed Skip(size_t used) { return {Step::kSkip, used, {}}; }

// A byte that is not part of a UTF-8 character: it comes from a terminal set
// to another encoding, an 8-bit Meta key or pasted binary text. It becomes
// one U+FFFD, as each bad byte of a clipboard's text or a profile does, so
// that what was typed around it is kept.
Parsed Replacement() {
  Parsed p{Step::kKey, 1, {}};
  p.key.text = std::string(unicode::kReplacement);
  return p;
}

// One UTF-8 character starting with a byte of 0x80 or more. The bytes seen
// so far are checked before the rest arrives, so that a bad one is replaced
// at once; the bytes after it are decoded afresh.
Parsed ParseUtf8(std::string_view in) {
  const auto lead = static_cast<unsigned char>(in[0]);
  const size_t length = unicode::Utf8LeadLength(lead);
  if (length == 0) return Replacement();
  for (size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return {Step::kMore, 0, {}};
    if (!unicode::Utf8FollowerFits(lead, i, static_cast<unsigned char>(in[i]))) return Replacement();
  }
  char32_t code = 0;
  unicode::DecodeUtf8(in, 0, code);
  if (code < 0xA0) return Skip(length);  // C1 control codes are no keys
  Parsed p{Step::kKey, length, {}};
  p.key.text = std::string(in.substr(0, length));
  return p;
}

// Alt from the modifier parameter of a CSI key: 1 + (shift 1 | alt 2 | ctrl 4).
bool AltModifier(const std::vector<int>& params) {
  return params.size() >= 2 && params[1] >= 2 && ((params[1] - 1) & 2) != 0;
}

// The key a complete CSI or SS3 sequence stands for; `body` is what lies
// between the introducer and the final byte.
Parsed Interpret(std::string_view body, char final, size_t used) {
  if (!body.empty() && (body[0] == '<' || body[0] == '=' || body[0] == '>' || body[0] == '?')) {
    return Skip(used);  // private sequences: mouse and terminal reports
  }
  std::vector<int> params(1, 0);
  for (char c : body) {
    if (c == ';') {
      params.push_back(0);
    } else if (c >= '0' && c <= '9') {
      params.back() = std::min(params.back() * 10 + (c - '0'), 100000);
    } else {
      return Skip(used);  // intermediate bytes or ':' forms: nothing we read
    }
  }
  bool alt = AltModifier(params);
  switch (final) {
    case 'A': return MakeKey(KeyType::Up, used, alt);
    case 'B': return MakeKey(KeyType::Down, used, alt);
    case 'C': return MakeKey(KeyType::Right, used, alt);
    case 'D': return MakeKey(KeyType::Left, used, alt);
    case 'H': return MakeKey(KeyType::Home, used, alt);
    case 'F': return MakeKey(KeyType::End, used, alt);
    case 'Z': return MakeKey(KeyType::ShiftTab, used, alt);
    case '~':
      switch (params[0]) {
        case 1:
        case 7: return MakeKey(KeyType::Home, used, alt);
        case 4:
        case 8: return MakeKey(KeyType::End, used, alt);
        case 3: return MakeKey(KeyType::Delete, used, alt);
        case 5: return MakeKey(KeyType::PgUp, used, alt);
        case 6: return MakeKey(KeyType::PgDown, used, alt);
        default: return Skip(used);  // insert, function keys, paste markers
      }
    default: return Skip(used);
  }
}

// ESC, then `introducer` ('[' or 'O'), then parameters and one final byte.
Parsed ParseSequence(std::string_view in, bool at_end) {
  if (in.size() >= 3 && in[1] == '[' && in[2] == 'M') {
    // A mouse report in the old form carries three raw bytes: a terminal left
    // in mouse mode by another program sends these. Drop it whole.
    if (in.size() >= 6) return Skip(6);
    return at_end ? Skip(in.size()) : Parsed{Step::kMore, 0, {}};
  }
  for (size_t i = 2; i < in.size(); ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    if (b >= 0x40 && b <= 0x7E) return Interpret(in.substr(2, i - 2), static_cast<char>(b), i + 1);
    if (b < 0x20 || b > 0x7E) return Skip(i);  // broken off: drop what came so far
    if (i + 1 >= kMaxSequence) return Skip(i + 1);
  }
  if (!at_end) return {Step::kMore, 0, {}};
  if (in.size() == 2) {
    Parsed p{Step::kKey, 2, {}};
    p.key.text = std::string(1, in[1]);
    p.key.alt = true;
    return p;
  }
  return Skip(in.size());
}

Parsed ParseKey(std::string_view in, bool at_end);

// ESC and what follows it.
Parsed ParseEscape(std::string_view in, bool at_end) {
  if (in.size() == 1) return at_end ? MakeKey(KeyType::Esc, 1) : Parsed{Step::kMore, 0, {}};
  if (in[1] == '[' || in[1] == 'O') return ParseSequence(in, at_end);
  // A run of ESCs: each but the last two is a lone "esc" (this also bounds
  // the recursion below).
  if (in[1] == kEsc && in.size() >= 3 && in[2] == kEsc) return MakeKey(KeyType::Esc, 1);
  // ESC before any other key is that key with Alt.
  Parsed inner = ParseKey(in.substr(1), at_end);
  switch (inner.step) {
    case Step::kKey:
      inner.key.alt = true;
      inner.used += 1;
      return inner;
    case Step::kSkip: inner.used += 1; return inner;
    case Step::kMore:
      // Only a character split inside its UTF-8 bytes is left waiting here.
      return at_end ? MakeKey(KeyType::Esc, 1) : inner;
  }
  return inner;
}

Parsed ParseKey(std::string_view in, bool at_end) {
  auto b = static_cast<unsigned char>(in[0]);
  if (b == kEsc) return ParseEscape(in, at_end);
  if (b < 0x20) return MakeKey(static_cast<KeyType>(b), 1);
  if (b == 0x7F) return MakeKey(KeyType::Backspace, 1);
  if (b < 0x80) {
    Parsed p{Step::kKey, 1, {}};
    p.key.text = std::string(1, static_cast<char>(b));
    return p;
  }
  return ParseUtf8(in);
}

}  // namespace

std::vector<Key> KeyDecoder::Feed(std::string_view bytes) {
  held_.append(bytes);
  return Decode(false);
}

bool KeyDecoder::Waiting() const { return !held_.empty() && held_[0] == kEsc; }

std::vector<Key> KeyDecoder::Flush() { return Decode(true); }

std::vector<Key> KeyDecoder::Decode(bool at_end) {
  std::vector<Key> keys;
  std::string_view rest = held_;
  while (!rest.empty()) {
    Parsed p = ParseKey(rest, at_end);
    if (p.step == Step::kMore) break;
    if (p.step == Step::kKey) keys.push_back(std::move(p.key));
    rest.remove_prefix(p.used);
  }
  held_.erase(0, held_.size() - rest.size());
  return keys;
}

}  // namespace term
