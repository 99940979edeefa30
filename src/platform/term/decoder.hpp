#pragma once
// Turns the bytes a terminal sends into key presses.
//
// The decoder keeps the bytes of a key that has not fully arrived, so the keys
// it gives do not depend on how the input was split into reads. The one thing
// it cannot tell from bytes alone is a lone ESC from the start of a sequence:
// while it holds a leading ESC, Waiting() is true, and the caller calls Flush()
// once a short while has passed with no more input.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/key.hpp"

namespace term {

class KeyDecoder {
 public:
  // Decodes `bytes` after everything fed before; returns the completed keys.
  // Unknown escape sequences are dropped whole. Each byte that is not part
  // of a UTF-8 character becomes a U+FFFD key: decoding never fails.
  std::vector<Key> Feed(std::string_view bytes);

  // The held bytes start with ESC and may still grow into a longer key.
  bool Waiting() const;

  // Takes the held bytes as complete: a lone ESC becomes "esc", ESC "[" and
  // ESC "O" become alt+"[" and alt+"O", an unfinished sequence is dropped.
  std::vector<Key> Flush();

  // Hands over the bytes of a key not yet complete (to a nested run).
  std::string TakeHeld() { return std::exchange(held_, {}); }

 private:
  std::vector<Key> Decode(bool at_end);

  std::string held_;
};

}  // namespace term
