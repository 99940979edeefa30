#include "term/decoder.hpp"

#include <algorithm>

#include "unicode/utf8.hpp"

namespace term {
namespace {

constexpr char kEsc = '\x1b';
// A CSI with no final byte within this many bytes is not one we know: the
// rest of it is skipped, not held.
constexpr size_t kMaxSequence = 32;

// The C1 string terminator ST, in UTF-8.
constexpr std::string_view kC1St = "\xc2\x9c";

// The keys that terminals send as CSI (ESC "[" or C1 U+009B) and SS3 (ESC
// "O" or C1 U+008F) sequences. A letter key takes any numeric parameters: the
// second is the modifier, of which only Alt is kept. A "~" key is told by
// its first parameter. No other sequence is a key.
struct KnownSequence {
  char introducer;  // '[' for CSI, 'O' for SS3
  int number;       // the first parameter of a "~" key; 0 for a letter key
  char final;
  KeyType key;
};

constexpr KnownSequence kKnown[] = {
    {'[', 0, 'A', KeyType::Up},        // CSI A: up
    {'[', 0, 'B', KeyType::Down},      // CSI B: down
    {'[', 0, 'C', KeyType::Right},     // CSI C: right
    {'[', 0, 'D', KeyType::Left},      // CSI D: left
    {'[', 0, 'H', KeyType::Home},      // CSI H: home
    {'[', 0, 'F', KeyType::End},       // CSI F: end
    {'[', 0, 'Z', KeyType::ShiftTab},  // CSI Z: shift+tab (back tab)
    {'O', 0, 'A', KeyType::Up},        // SS3 A: up, in application cursor mode
    {'O', 0, 'B', KeyType::Down},      // SS3 B: down, likewise
    {'O', 0, 'C', KeyType::Right},     // SS3 C: right, likewise
    {'O', 0, 'D', KeyType::Left},      // SS3 D: left, likewise
    {'O', 0, 'H', KeyType::Home},      // SS3 H: home, likewise
    {'O', 0, 'F', KeyType::End},       // SS3 F: end, likewise
    {'[', 1, '~', KeyType::Home},      // CSI 1 ~: home (the editing pad's find key)
    {'[', 7, '~', KeyType::Home},      // CSI 7 ~: home, as some terminals send it
    {'[', 4, '~', KeyType::End},       // CSI 4 ~: end (the editing pad's select key)
    {'[', 8, '~', KeyType::End},       // CSI 8 ~: end, as some terminals send it
    {'[', 3, '~', KeyType::Delete},    // CSI 3 ~: delete
    {'[', 5, '~', KeyType::PgUp},      // CSI 5 ~: page up
    {'[', 6, '~', KeyType::PgDown},    // CSI 6 ~: page down
    {'[', 200, '~', KeyType::Paste},   // CSI 200 ~: a bracketed paste begins (CSI 201 ~ ends it)
};

enum class Step {
  kKey,      // `key` decoded from `used` bytes
  kSkip,     // `used` bytes dropped
  kMore,     // not enough bytes yet
  kCsiTail,  // `used` bytes of a CSI past the bound dropped; the rest is to be skipped
  kString,   // the introducer of a control string, `used` bytes, dropped; the string is to be skipped
};

struct Parsed {
  Step step = Step::kSkip;
  size_t used = 0;
  Key key;
  // kString: whether BEL ends it.
  bool bel_ends = false;
  // The introducer of a CSI key (for the end marker of a paste).
  std::string_view introducer;
};

Parsed Of(Step step, size_t used) {
  Parsed p;
  p.step = step;
  p.used = used;
  return p;
}

Parsed MakeKey(KeyType type, size_t used, bool alt = false) {
  Parsed p = Of(Step::kKey, used);
  p.key.type = type;
  p.key.alt = alt;
  return p;
}

Parsed Skip(size_t used) { return Of(Step::kSkip, used); }

Parsed More() { return Of(Step::kMore, 0); }

Parsed AltCharacter(char c, size_t used) {
  Parsed p = Of(Step::kKey, used);
  p.key.text = std::string(1, c);
  p.key.alt = true;
  return p;
}

Parsed StringStart(size_t used, bool bel_ends) {
  Parsed p = Of(Step::kString, used);
  p.bel_ends = bel_ends;
  return p;
}

// The C1 controls that begin a sequence: CSI, SS3, and the introducers of
// the control strings DCS, SOS, OSC, PM and APC.
bool IsC1Introducer(unsigned char code) {
  return code == 0x9B || code == 0x8F || code == 0x90 || code == 0x98 || code == 0x9D || code == 0x9E || code == 0x9F;
}

// The letter after ESC that makes the 7-bit form of a control string's
// introducer: "]" OSC, "P" DCS, "X" SOS, "^" PM, "_" APC.
bool IsStringLetter(char c) { return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_'; }

// A byte that is not part of a UTF-8 character: it comes from a terminal set
// to another encoding, an 8-bit Meta key or pasted binary text. It becomes
// one U+FFFD, as each bad byte of a clipboard's text or a profile does, so
// that what was typed around it is kept.
Parsed Replacement() {
  Parsed p = Of(Step::kKey, 1);
  p.key.text = std::string(unicode::kReplacement);
  return p;
}

// Alt from the modifier parameter of a CSI key: 1 + (shift 1 | alt 2 | ctrl 4).
bool AltModifier(const std::vector<int>& params) {
  return params.size() >= 2 && params[1] >= 2 && ((params[1] - 1) & 2) != 0;
}

// The key a complete CSI or SS3 sequence stands for, if kKnown has it;
// `body` is what lies between the introducer and the final byte.
Parsed Interpret(char introducer, std::string_view body, char final, size_t used) {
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
  for (const KnownSequence& known : kKnown) {
    if (known.introducer == introducer && known.final == final && (known.number == 0 || known.number == params[0])) {
      return MakeKey(known.key, used, AltModifier(params));
    }
  }
  return Skip(used);
}

// A CSI or SS3 whose introducer takes the first `start` bytes of `in`:
// parameter and intermediate bytes, then one final byte. `seven_bit`: the
// introducer is ESC and `introducer`.
Parsed ParseCsi(std::string_view in, size_t start, char introducer, bool seven_bit, bool at_end) {
  if (introducer == '[' && in.size() > start && in[start] == 'M') {
    // A mouse report in the old form carries three raw bytes: a terminal left
    // in mouse mode by another program sends these. Drop it whole.
    if (in.size() >= start + 4) return Skip(start + 4);
    return at_end ? Skip(in.size()) : More();
  }
  for (size_t i = start; i < in.size(); ++i) {
    auto b = static_cast<unsigned char>(in[i]);
    if (b >= 0x40 && b <= 0x7E) {
      Parsed p = Interpret(introducer, in.substr(start, i - start), static_cast<char>(b), i + 1);
      p.introducer = in.substr(0, start);
      return p;
    }
    if (b < 0x20 || b > 0x7E) return Skip(i);  // broken off: drop what came so far
    if (i + 1 >= kMaxSequence) return Of(Step::kCsiTail, i + 1);
  }
  if (!at_end) return More();
  if (seven_bit && in.size() == start) return AltCharacter(introducer, start);
  return Skip(in.size());
}

// A C1 control, U+0080 to U+009F, whose UTF-8 form takes the first `length`
// bytes of `in`.
Parsed ParseC1(std::string_view in, size_t length, unsigned char code, bool at_end) {
  switch (code) {
    case 0x9B: return ParseCsi(in, length, '[', false, at_end);
    case 0x8F: return ParseCsi(in, length, 'O', false, at_end);
    case 0x9D: return StringStart(length, true);
    case 0x90:
    case 0x98:
    case 0x9E:
    case 0x9F: return StringStart(length, false);
    default: return Skip(length);  // other C1 controls are no keys
  }
}

// One UTF-8 character starting with a byte of 0x80 or more. The bytes seen
// so far are checked before the rest arrives, so that a bad one is replaced
// at once; the bytes after it are decoded afresh.
Parsed ParseUtf8(std::string_view in, bool at_end) {
  const auto lead = static_cast<unsigned char>(in[0]);
  const size_t length = unicode::Utf8LeadLength(lead);
  if (length == 0) return Replacement();
  for (size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return More();
    if (!unicode::Utf8FollowerFits(lead, i, static_cast<unsigned char>(in[i]))) return Replacement();
  }
  char32_t code = 0;
  unicode::DecodeUtf8(in, 0, code);
  if (code < 0xA0) return ParseC1(in, length, static_cast<unsigned char>(code), at_end);
  Parsed p = Of(Step::kKey, length);
  p.key.text = std::string(in.substr(0, length));
  return p;
}

Parsed ParseKey(std::string_view in, bool at_end);

// ESC and what follows it.
Parsed ParseEscape(std::string_view in, bool at_end) {
  if (in.size() == 1) return at_end ? MakeKey(KeyType::Esc, 1) : More();
  const char next = in[1];
  if (next == '[' || next == 'O') return ParseCsi(in, 2, next, true, at_end);
  if (IsStringLetter(next)) {
    // Only a byte after the introducer tells a string from Alt and the letter.
    if (in.size() == 2) return at_end ? AltCharacter(next, 2) : More();
    return StringStart(2, next == ']');
  }
  // A run of ESCs: each but the last two is a lone "esc" (this also bounds
  // the recursion below).
  if (next == kEsc && in.size() >= 3 && in[2] == kEsc) return MakeKey(KeyType::Esc, 1);
  // ESC before any other key is that key with Alt.
  Parsed inner = ParseKey(in.substr(1), at_end);
  switch (inner.step) {
    case Step::kKey: inner.key.alt = true; [[fallthrough]];
    case Step::kSkip:
    case Step::kCsiTail:
    case Step::kString: inner.used += 1; return inner;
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
    Parsed p = Of(Step::kKey, 1);
    p.key.text = std::string(1, static_cast<char>(b));
    return p;
  }
  return ParseUtf8(in, at_end);
}

// Whether `held` begins with what may still grow into a longer key.
bool StartsSequence(std::string_view held) {
  if (held.empty()) return false;
  const auto first = static_cast<unsigned char>(held[0]);
  if (first == kEsc) return true;
  return first == 0xC2 && held.size() >= 2 && IsC1Introducer(static_cast<unsigned char>(held[1]));
}

}  // namespace

std::vector<Key> KeyDecoder::Feed(std::string_view bytes) {
  held_.append(bytes);
  return Decode(false);
}

bool KeyDecoder::Waiting() const { return mode_ != Mode::kKeys || StartsSequence(held_); }

bool KeyDecoder::WaitingLong() const { return mode_ == Mode::kString || mode_ == Mode::kPaste; }

std::vector<Key> KeyDecoder::Flush() { return Decode(true); }

std::vector<Key> KeyDecoder::Decode(bool at_end) {
  std::vector<Key> keys;
  std::string_view rest = held_;
  bool more = true;
  while (more && !rest.empty()) {
    switch (mode_) {
      case Mode::kSkipCsi: more = SkipCsi(rest); break;
      case Mode::kString: more = SkipString(rest, at_end); break;
      case Mode::kPaste: more = TakePaste(rest, at_end, keys); break;
      case Mode::kKeys: {
        Parsed p = ParseKey(rest, at_end);
        if (p.step == Step::kMore) {
          more = false;
          break;
        }
        rest.remove_prefix(p.used);
        if (p.step == Step::kCsiTail) {
          mode_ = Mode::kSkipCsi;
        } else if (p.step == Step::kString) {
          mode_ = Mode::kString;
          bel_ends_ = p.bel_ends;
        } else if (p.step == Step::kKey && p.key.type == KeyType::Paste) {
          mode_ = Mode::kPaste;
          paste_.clear();
          paste_cut_ = false;
          paste_end_ = std::string(p.introducer) + "201~";
        } else if (p.step == Step::kKey) {
          keys.push_back(std::move(p.key));
        }
        break;
      }
    }
  }
  if (at_end && mode_ == Mode::kPaste) EndPaste(keys);
  if (at_end) mode_ = Mode::kKeys;  // an unfinished sequence is dropped
  held_.erase(0, held_.size() - rest.size());
  return keys;
}

bool KeyDecoder::SkipCsi(std::string_view& rest) {
  for (size_t i = 0; i < rest.size(); ++i) {
    const auto b = static_cast<unsigned char>(rest[i]);
    if (b >= 0x20 && b <= 0x3F) continue;  // parameter and intermediate bytes
    mode_ = Mode::kKeys;
    // A final byte ends the sequence; any other breaks it off and is a key.
    rest.remove_prefix(b >= 0x40 && b <= 0x7E ? i + 1 : i);
    return true;
  }
  rest = {};
  return true;
}

bool KeyDecoder::SkipString(std::string_view& rest, bool at_end) {
  auto end = [&](size_t used) {
    mode_ = Mode::kKeys;
    rest.remove_prefix(used);
    return true;
  };
  for (size_t i = 0; i < rest.size(); ++i) {
    const auto b = static_cast<unsigned char>(rest[i]);
    if (b == 0x07 && bel_ends_) return end(i + 1);
    if (b == 0x18 || b == 0x1A) return end(i + 1);  // CAN and SUB cancel a string
    if (b == kEsc) {
      if (i + 1 == rest.size()) {
        if (at_end) return end(rest.size());
        rest.remove_prefix(i);  // ESC "\" may be cut between the reads
        return false;
      }
      // ESC "\" is ST; an ESC before anything else cuts the string short
      // and begins what follows.
      return end(rest[i + 1] == '\\' ? i + 2 : i);
    }
    if (b == static_cast<unsigned char>(kC1St[0])) {
      if (rest.substr(i).starts_with(kC1St)) return end(i + kC1St.size());
      if (i + 1 == rest.size() && !at_end) {
        rest.remove_prefix(i);  // the UTF-8 ST may be cut between the reads
        return false;
      }
    }
  }
  rest = {};
  return true;
}

bool KeyDecoder::TakePaste(std::string_view& rest, bool at_end, std::vector<Key>& keys) {
  const std::string_view marker = paste_end_;
  while (!rest.empty()) {
    const size_t at = rest.find(marker[0]);
    if (at == std::string_view::npos) {
      AddToPaste(rest);
      rest = {};
      return true;
    }
    AddToPaste(rest.substr(0, at));
    rest.remove_prefix(at);
    const size_t n = std::min(rest.size(), marker.size());
    if (rest.substr(0, n) != marker.substr(0, n)) {
      AddToPaste(rest.substr(0, 1));
      rest.remove_prefix(1);
      continue;
    }
    if (n < marker.size()) {
      if (!at_end) return false;  // the end marker may be cut between the reads
      rest = {};                  // dropped as the end that never came
      return true;
    }
    rest.remove_prefix(n);
    EndPaste(keys);
    return true;
  }
  return true;
}

void KeyDecoder::AddToPaste(std::string_view piece) {
  if (paste_cut_) return;
  const size_t room = kMaxPaste - paste_.size();
  if (piece.size() > room) {
    piece = piece.substr(0, room);
    paste_cut_ = true;
  }
  paste_.append(piece);
}

void KeyDecoder::EndPaste(std::vector<Key>& keys) {
  Key key;
  key.type = KeyType::Paste;
  // Made valid as the clipboard's text is: a character cut at the bound is
  // left out, every other stray byte becomes U+FFFD.
  const std::string_view text = paste_cut_ ? unicode::WithoutCutCharacter(paste_) : std::string_view(paste_);
  key.text = unicode::RepairUtf8(text);
  keys.push_back(std::move(key));
  std::string().swap(paste_);
  mode_ = Mode::kKeys;
}

}  // namespace term
