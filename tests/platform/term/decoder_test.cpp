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
      // Unknown sequences go whole, leaving no stray characters.
      {"\x1b[2~\x1b[15~\x1bOP\x1b[<0;3;4M\x1b[?1;2c\x1b[I", ""},
      {"x\x1b[99;99;99Xy", "x|y"},
      {"\x1b[M !!q", "q"},  // an old-style mouse report and its three bytes
      // A sub-parameter or an intermediate byte before a key's final byte
      // makes a sequence no key reads: it goes whole, none of it as text.
      {"x\x1b[1:3Ay", "x|y"},
      {"x\x1b[1;3:1Dy", "x|y"},
      {"x\x1b[1$Ay", "x|y"},
      {"x\x1b[3 ~y", "x|y"},
      {"x\xc2\x9b"
       "1:3Cy",
       "x|y"},
      {"x\xc2\x9b"
       "1$By",
       "x|y"},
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
  // NEL, and an ST that ends nothing.
  EXPECT_EQ(Decode("a\xc2\x85"
                   "b\xc2\x9c"
                   "c"),
            "a|b|c");
}

// The keys of `bytes` fed in pieces cut at `cuts`, then flushed.
std::vector<Key> DecodeCut(const std::string& bytes, const std::vector<size_t>& cuts) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  size_t start = 0;
  for (size_t cut : cuts) {
    for (Key& key : decoder.Feed(bytes.substr(start, cut - start))) keys.push_back(key);
    start = cut;
  }
  for (Key& key : decoder.Feed(bytes.substr(start))) keys.push_back(key);
  for (Key& key : decoder.Flush()) keys.push_back(key);
  EXPECT_FALSE(decoder.Waiting());
  return keys;
}

// Every way of cutting `bytes` into two reads, and the cut into single bytes.
std::vector<std::vector<size_t>> Cuts(const std::string& bytes) {
  std::vector<std::vector<size_t>> cuts = {{}};
  std::vector<size_t> every;
  for (size_t i = 1; i < bytes.size(); ++i) {
    cuts.push_back({i});
    every.push_back(i);
  }
  cuts.push_back(every);
  return cuts;
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(KeyDecoder, DropsEverySequenceWholeHoweverTheReadsCutIt) {
  struct Sequence {
    const char* kind;
    std::string bytes;
  };
  const std::vector<Sequence> sequences = {
      {"CSI of no key", "\x1b[99;99X"},
      {"CSI with intermediates", "\x1b[0 q"},
      {"private CSI", "\x1b[?1;2c"},
      {"CSI past the bound", "\x1b[" + Repeat("1;", 20) + "1H"},
      {"CSI far past the bound", "\x1b[" + Repeat("1;", 3000) + "1H"},
      {"the end of a paste alone", "\x1b[201~"},
      {"old mouse report", "\x1b[M !!"},
      {"SS3 of no key", "\x1bOP"},
      {"OSC ended by BEL", "\x1b]2;title\x07"},
      {"OSC ended by ST", "\x1b]2;title\x1b\\"},
      {"OSC ended by C1 ST", "\x1b]2;title\xc2\x9c"},
      {"OSC with UTF-8", "\x1b]2;\xc3\xa9t\xc3\xa9\x07"},
      {"long OSC", "\x1b]0;" + Repeat("t", 5000) + "\x07"},
      {"OSC cancelled by CAN", "\x1b]2;x\x18"},
      {"DCS", "\x1bP1$r0m\x1b\\"},
      {"APC", "\x1b_Gi=1;OK\x1b\\"},
      {"PM", "\x1b^private\x1b\\"},
      {"SOS", "\x1bXstring\x07\x1b\\"},
      {"8-bit CSI of no key",
       "\xc2\x9b"
       "99X"},
      {"8-bit CSI past the bound", "\xc2\x9b" + Repeat("1;", 40) + "H"},
      {"8-bit OSC",
       "\xc2\x9d"
       "0;title\x07"},
      {"8-bit DCS",
       "\xc2\x90"
       "1$r0m\xc2\x9c"},
      {"8-bit APC",
       "\xc2\x9f"
       "Gi=1\x1b\\"},
      {"8-bit PM",
       "\xc2\x9e"
       "p\xc2\x9c"},
      {"8-bit SOS",
       "\xc2\x98"
       "s\xc2\x9c"},
  };
  for (const Sequence& sequence : sequences) {
    // Plain keys around it show that nothing of it became a key.
    const std::string bytes = "a" + sequence.bytes + "b";
    const bool long_one = bytes.size() > 200;
    for (const std::vector<size_t>& cuts : Cuts(bytes)) {
      if (long_one && cuts.size() == 1 && cuts[0] % 97 != 1) continue;  // a sample of the cuts of the long ones
      EXPECT_EQ(Names(DecodeCut(bytes, cuts)), "a|b") << sequence.kind << ", cut " << testing::PrintToString(cuts);
    }
  }
}

TEST(KeyDecoder, TakesABracketedPasteAsOneKeyHoweverTheReadsCutIt) {
  const std::string begin = "\x1b[200~";
  const std::string end = "\x1b[201~";
  const std::vector<Case> cases = {
      {begin + "one\r\ntwo\tthree" + end, "one\r\ntwo\tthree"},  // kept as it came: the input cleans it
      {begin + "a\x1b[Ab\x1b[20c\x1b" + end, "a\x1b[Ab\x1b[20c\x1b"},
      {begin + end, ""},
      {begin + "x\xffy" + end, "x\xef\xbf\xbdy"},  // made valid UTF-8
      {"\xc2\x9b"
       "200~8-bit\xc2\x9b"
       "201~",
       "8-bit"},
  };
  for (const Case& c : cases) {
    const std::string bytes = "a" + c.bytes + "\rb";
    for (const std::vector<size_t>& cuts : Cuts(bytes)) {
      const std::vector<Key> keys = DecodeCut(bytes, cuts);
      ASSERT_EQ(keys.size(), 4u) << testing::PrintToString(bytes) << " cut " << testing::PrintToString(cuts);
      EXPECT_EQ(keys[1].type, term::KeyType::Paste);
      EXPECT_EQ(keys[1].text, c.names);
      EXPECT_EQ(Names({keys[0], keys[2], keys[3]}), "a|enter|b");
    }
  }
}

TEST(KeyDecoder, APasteWithNoEndEndsAtTheFlushAndKeysFollow) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Feed("\x1b[200~line\rnext\x1b[20").empty());
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_TRUE(decoder.WaitingLong());
  const std::vector<Key> flushed = decoder.Flush();
  ASSERT_EQ(flushed.size(), 1u);
  EXPECT_EQ(flushed[0].type, term::KeyType::Paste);
  EXPECT_EQ(flushed[0].text, "line\rnext");  // the cut end marker is dropped
  EXPECT_FALSE(decoder.Waiting());
  EXPECT_EQ(Names(decoder.Feed("\rx")), "enter|x");
}

TEST(KeyDecoder, KeepsAtMostTheBoundOfAPasteAndNoCutCharacter) {
  // An odd start puts the bound inside a two-byte character.
  const std::string text = "x" + Repeat("\xc3\xa9", term::kMaxPaste);
  KeyDecoder decoder;
  std::vector<Key> keys;
  const std::string bytes = "\x1b[200~" + text + "\x1b[201~\r";
  for (size_t at = 0; at < bytes.size(); at += 4096) {
    for (Key& key : decoder.Feed(std::string_view(bytes).substr(at, 4096))) keys.push_back(key);
  }
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].text, text.substr(0, term::kMaxPaste - 1));
  EXPECT_EQ(Names({keys[1]}), "enter");
}

TEST(KeyDecoder, OnlyAStringOrAPasteUnderWayWaitsLong) {
  KeyDecoder decoder;
  decoder.Feed("\x1b]");  // Alt and "]" until a byte says otherwise
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_FALSE(decoder.WaitingLong());
  EXPECT_EQ(Names(decoder.Flush()), "alt+]");
  decoder.Feed("\x1b]0;ti");
  EXPECT_TRUE(decoder.WaitingLong());
  EXPECT_TRUE(decoder.Flush().empty());  // an unfinished string is dropped
  decoder.Feed("\x1b[" + Repeat("1", 40));
  EXPECT_TRUE(decoder.Waiting());
  EXPECT_FALSE(decoder.WaitingLong());
  EXPECT_TRUE(decoder.Flush().empty());
  EXPECT_EQ(Names(decoder.Feed("x")), "x");
}

}  // namespace
