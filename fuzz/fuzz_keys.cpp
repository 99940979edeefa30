// The key decoder on any byte stream: it must not crash, and the keys it gives
// must not depend on how the stream was cut into reads (the ESC wait aside:
// the held bytes are flushed only at the end), and every key's text must be
// well-formed UTF-8 whatever the bytes were.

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
  return 0;
}
