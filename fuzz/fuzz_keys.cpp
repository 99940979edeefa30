// The key decoder on any byte stream: it must not crash, and the keys it gives
// must not depend on how the stream was cut into reads (the ESC wait aside:
// the held bytes are flushed only at the end), and every key's text must be
// well-formed UTF-8 whatever the bytes were. And on a stream of letters with
// escape sequences of every kind between them, made from the same bytes, the
// text keys are the letters alone: no byte of a sequence becomes text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "term/decoder.hpp"
#include "unicode/utf8.hpp"

namespace {

std::vector<term::Key> DecodeInPieces(std::string_view bytes, const std::vector<size_t>& cuts) {
  term::KeyDecoder decoder;
  std::vector<term::Key> keys;
  size_t start = 0;
  for (size_t cut : cuts) {
    for (term::Key& key : decoder.Feed(bytes.substr(start, cut - start))) keys.push_back(key);
    start = cut;
  }
  for (term::Key& key : decoder.Feed(bytes.substr(start))) keys.push_back(key);
  for (term::Key& key : decoder.Flush()) keys.push_back(key);
  return keys;
}

// Letters, each followed by a sequence whose kind and bytes come from
// `bytes`; `letters` gets the letters. No sequence is a paste's start, and
// none but the old mouse report (left out) takes bytes after its end.
std::string Framed(std::string_view bytes, std::string& letters) {
  std::string out;
  // A byte moved into [low, low + span).
  const auto into = [](unsigned char b, int low, int span) { return static_cast<char>(low + b % span); };
  size_t at = 0;
  while (at < bytes.size()) {
    const auto kind = static_cast<unsigned char>(bytes[at++]);
    const size_t length = std::min(bytes.size() - at, static_cast<size_t>(kind >> 3) * 3);
    const std::string_view body = bytes.substr(at, length);
    at += length;
    const char letter = static_cast<char>('a' + kind % 26);
    out += letter;
    letters += letter;
    std::string content;
    for (char c : body) content += into(static_cast<unsigned char>(c), 0x20, 0x5F);  // printable ASCII
    std::string params;
    for (char c : body) params += into(static_cast<unsigned char>(c), 0x20, 0x20);  // parameter and intermediate bytes
    char final = into(kind, 0x40, 0x3F);
    if (final == '~') final = '}';                    // CSI 200 ~ would begin a paste
    if (final == 'M' && params.empty()) final = 'N';  // the old mouse report takes three more bytes
    switch (kind % 10) {
      case 0: out += "\x1b[" + params + final; break;
      case 1: out += "\xc2\x9b" + params + final; break;
      case 2: out += "\x1bO" + params + final; break;
      case 3: out += "\x1b]" + content + "\x07"; break;
      case 4: out += "\x1b]" + content + "\x1b\\"; break;
      case 5: out += "\x1bP" + content + "\xc2\x9c"; break;
      case 6: out += "\x1b_" + content + "\x1b\\"; break;
      case 7: out += "\x1b^" + content + "\x1b\\"; break;
      case 8: out += "\x1bX" + content + "\x18"; break;
      case 9: out += "\xc2\x9d" + content + "\xc2\x9c"; break;
    }
  }
  out += 'z';
  letters += 'z';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where the rest is cut.
  unsigned seed = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<size_t> cuts;
  for (size_t i = 1; i < bytes.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 3 == 0) cuts.push_back(i);
  }

  std::vector<term::Key> whole = DecodeInPieces(bytes, {});
  std::vector<term::Key> split = DecodeInPieces(bytes, cuts);
  std::vector<size_t> every;
  for (size_t i = 1; i < bytes.size(); ++i) every.push_back(i);
  std::vector<term::Key> bytewise = DecodeInPieces(bytes, every);

  if (whole != split || whole != bytewise) std::abort();
  for (const term::Key& key : whole) {
    if (unicode::RepairUtf8(key.text) != key.text) std::abort();
    (void)term::KeyName(key);
  }

  std::string letters;
  const std::string framed = Framed(bytes, letters);
  std::vector<size_t> framed_cuts;
  for (size_t i = 1; i < framed.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 3 == 0) framed_cuts.push_back(i);
  }
  std::string typed;
  for (const term::Key& key : DecodeInPieces(framed, framed_cuts)) {
    if (key.type == term::KeyType::Paste) std::abort();
    if (key.type == term::KeyType::Runes) {
      if (key.alt) std::abort();
      typed += key.text;
    }
  }
  if (typed != letters) std::abort();
  return 0;
}
