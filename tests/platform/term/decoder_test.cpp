#include "term/decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using term::Key;
using term::KeyDecoder;

// Names of the keys that `bytes` decode to, fed in one piece and flushed as
// after the ESC wait; "|" between keys.
std::string Names(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& key : keys) {
    if (!out.empty()) out += "|";
    out += key.type == term::KeyType::Delete ? "<delete>" : term::KeyName(key);
  }
  return out;
}

std::string Decode(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys = decoder.Feed(bytes);
  for (Key& key : decoder.Flush()) keys.push_back(key);
  return Names(keys);
}

struct Case {
  std::string bytes;
  std::string names;
};

TEST(KeyDecoder, DecodesTheUsualTerminalSequences) {
  const std::vector<Case> cases = {
      {"a", "a"},
      {" ", " "},
      {"A~", "A|~"},
      {"\r", "enter"},
      {"\t", "tab"},
      {"\x7f", "backspace"},
      {std::string(1, '\0'), "ctrl+@"},
      {"\x01", "ctrl+a"},
      {"\x03", "ctrl+c"},
      {"\x08", "ctrl+h"},
      {"\n", "ctrl+j"},
      {"\x1a", "ctrl+z"},
      {"\x1c\x1d\x1e\x1f", "ctrl+\\|ctrl+]|ctrl+^|ctrl+_"},
      {"\x1b", "esc"},
      // Arrows in both cursor-key modes.
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "up|down|right|left"},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", "up|down|right|left"},
      // Home and end in their several forms.
      {"\x1b[H\x1b[F\x1bOH\x1bOF", "home|end|home|end"},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "home|end|home|end"},
      {"\x1b[5~\x1b[6~", "pgup|pgdown"},
      {"\x1b[3~", "<delete>"},
      {"\x1b[Z", "shift+tab"},
      // Modifier forms: Alt (3, 4, 7, 8) sets the flag, shift and ctrl do not.
      {"\x1b[1;3A", "alt+up"},
      {"\x1b[1;4D\x1b[1;2C\x1b[1;5B", "alt+left|right|down"},
      {"\x1b[5;3~", "alt+pgup"},
      // ESC before a key is Alt with that key.
      {"\x1bq", "alt+q"},
      {"\x1b\r", "alt+enter"},
      {"\x1b\x03", "alt+ctrl+c"},
      {"\x1b\x7f", "alt+backspace"},
      {"\x1b\x1b[A", "alt+up"},
      {"\x1b\x1b", "alt+esc"},
      {"\x1b\x1b\x1b", "esc|alt+esc"},
      {"\x1b\xc3\xa9", "alt+\xc3\xa9"},
      // UTF-8 characters are one key each.
      {"\xc3\xa9", "\xc3\xa9"},
      {"\xe2\x82\xac\xf0\x9f\x98\x80", "\xe2\x82\xac|\xf0\x9f\x98\x80"},
      // Paste markers are dropped, the pasted text arrives as keys.
      {"\x1b[200~hi\x1b[201~", "h|i"},
      // Unknown sequences go whole, leaving no stray characters.
      {"\x1b[2~\x1b[15~\x1bOP\x1b[<0;3;4M\x1b[?1;2c\x1b[I", ""},
      {"x\x1b[99;99;99Xy", "x|y"},
      {"\x1b[M !!q", "q"},  // an old-style mouse report and its three bytes
      // ESC "[" or ESC "O" with nothing after them are Alt with that character.
      {"\x1b[", "alt+["},
      {"\x1bO", "alt+O"},
      // A sequence broken off by a control code loses only what came so far.
      {"\x1b[1\r", "enter"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.names) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASplitKey) {
  const std::vector<std::vector<std::string>> splits = {
      {"\x1b", "[", "1;3", "A"},
      {"\x1b[", "5~"},
      {"\xe2", "\x82", "\xac"},
      {"\x1b", "x"},
  };
  const std::vector<std::string> expected = {"alt+up", "pgup", "\xe2\x82\xac", "alt+x"};
  for (size_t i = 0; i < splits.size(); ++i) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (size_t j = 0; j < splits[i].size(); ++j) {
      std::vector<Key> got = decoder.Feed(splits[i][j]);
      if (j + 1 < splits[i].size()) {
        EXPECT_TRUE(got.empty()) << i << "/" << j;
      }
      keys.insert(keys.end(), got.begin(), got.end());
    }
    EXPECT_EQ(Names(keys), expected[i]);
    EXPECT_FALSE(decoder.Waiting());
  }
}

TEST(KeyDecoder, OnlyALeadingEscWaits) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b").empty());
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_EQ(Names(decoder.Flush()), "esc");
  EXPECT_FALSE(decoder.Waiting());

  // Half a UTF-8 character is no reason to hurry: it stays held.
  EXPECT_TRUE(decoder.Feed("\xc3").empty());
  EXPECT_FALSE(decoder.Waiting());
  EXPECT_TRUE(decoder.Flush().empty());
  EXPECT_EQ(Names(decoder.Feed("\xa9")), "\xc3\xa9");
}

TEST(KeyDecoder, EachByteThatIsNotUtf8IsAReplacementCharacter) {
  const std::string r = "\xef\xbf\xbd";  // U+FFFD
  const std::vector<Case> cases = {
      {"\xff", r},                                            // never a UTF-8 byte
      {"\x80", r},                                            // a continuation with no lead
      {"\xc0\xaf", r + "|" + r},                              // an overlong form
      {"\xe0\x80\xaf", r + "|" + r + "|" + r},                // an overlong form, three bytes
      {"\xed\xa0\x80", r + "|" + r + "|" + r},                // an encoded surrogate
      {"\xf4\x90\x80\x80", r + "|" + r + "|" + r + "|" + r},  // beyond U+10FFFF
      {"\xc3(", r + "|("},                                    // a lead cut off by ASCII
      {"\xe2\x82\xc3\xa9", r + "|" + r + "|\xc3\xa9"},        // cut off by a whole character
      {"\x1b\xff", "alt+" + r},                               // as Meta sends it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode("a" + c.bytes + "b"), "a|" + c.names + "|b") << testing::PrintToString(c.bytes);
  }
  // What comes after is decoded as before, in any split of the reads.
  KeyDecoder decoder;
  EXPECT_EQ(Names(decoder.Feed("\xe2\x82")), "");
  EXPECT_EQ(Names(decoder.Feed("x\xff")), r + "|" + r + "|x|" + r);
  EXPECT_EQ(Names(decoder.Feed("\x1b[A")), "up");
}

TEST(KeyDecoder, CControlCharactersAreNoKeys) {
  EXPECT_EQ(Decode("a\xc2\x9b"
                   "b"),
            "a|b");
}

TEST(KeyDecoder, AnEndlessSequenceIsDroppedNotHeld) {
  KeyDecoder decoder;
  std::vector<Key> keys = decoder.Feed("\x1b[" + std::string(100, '1') + "x");
  EXPECT_FALSE(decoder.Waiting());
  // What follows the dropped part decodes as plain characters again.
  EXPECT_FALSE(keys.empty());
  EXPECT_EQ(term::KeyName(keys.back()), "x");
}

}  // namespace
