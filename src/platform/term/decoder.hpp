#pragma once
// Turns the bytes a terminal sends into key presses.
//
// The decoder keeps the bytes of a key that has not fully arrived, so the keys
// it gives do not depend on how the input was split into reads. The one thing
// it cannot tell from bytes alone is a lone ESC from the start of a sequence:
// while it holds a leading ESC, Waiting() is true, and the caller calls Flush()
// once a short while has passed with no more input.
//
// Every escape sequence is framed as ECMA-48 does: a CSI or SS3 up to its
// final byte, an OSC up to BEL or ST, a DCS, SOS, PM or APC up to ST, each
// with its 7-bit (ESC and a letter) or 8-bit (a C1 control, U+0080 to
// U+009F, in UTF-8) introducer. A sequence that is not a known key is dropped
// whole, however long: past a short bound its bytes are skipped without
// being held. No byte of a sequence becomes text. A raw byte of 0x80 to 0x9F
// is no C1 control but a byte that is not UTF-8, so that a stray one never
// swallows what follows it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "term/key.hpp"

namespace term {

// The most of a paste's text that is kept; the clipboard read keeps as much.
inline constexpr std::size_t kMaxPaste = 64 * 1024;

class KeyDecoder {
 public:
  // Decodes `bytes` after everything fed before; returns the completed keys.
  // Each byte that is not part of a UTF-8 character becomes a U+FFFD key:
  // decoding never fails. A bracketed paste (CSI 200 ~ to CSI 201 ~) is one
  // key of kind Paste holding the pasted text, made valid UTF-8 and cut at
  // kMaxPaste bytes.
  std::vector<Key> Feed(std::string_view bytes);

  // The held bytes may still grow into a longer key or sequence, or end the
  // paste or sequence under way: Flush() takes them as they are.
  bool Waiting() const;
  // Waiting inside a paste or a control string, which a terminal sends in one
  // go but a slow line may deliver in pieces: worth a longer wait than a
  // lone ESC.
  bool WaitingLong() const;

  // Takes the held bytes as complete: a lone ESC becomes "esc", ESC and the
  // letter of an introducer ("[", "O", "]", "P", "X", "^", "_") become Alt
  // with that letter, an unfinished sequence is dropped, and a paste whose
  // end has not come ends with what has come of it.
  std::vector<Key> Flush();

 private:
  enum class Mode {
    kKeys,     // between keys
    kSkipCsi,  // in a CSI past the bound, until its final byte
    kString,   // in a control string, until its end
    kPaste,    // in a bracketed paste, until its end marker
  };

  std::vector<Key> Decode(bool at_end);
  // Each consumes from `rest` in its mode; false when it needs more bytes.
  bool SkipCsi(std::string_view& rest);
  bool SkipString(std::string_view& rest, bool at_end);
  bool TakePaste(std::string_view& rest, bool at_end, std::vector<Key>& keys);
  void AddToPaste(std::string_view piece);
  void EndPaste(std::vector<Key>& keys);

  std::string held_;
  Mode mode_ = Mode::kKeys;
  // kString: whether BEL ends the string (an OSC) besides ST.
  bool bel_ends_ = false;
  // kPaste: the text so far, whether it was cut at kMaxPaste, and the end
  // marker in the encoding of the start marker's introducer.
  std::string paste_;
  bool paste_cut_ = false;
  std::string paste_end_;
};

}  // namespace term
