/*
 * Exercises the decoding, encoding, repair and walking of UTF-8 at the limits of each sequence
 * length, then the handling of C1 controls and UTF-16 surrogates. One rule joins the parts: a
 * malformed sequence has length 0, and repair and the walks then give up a single byte and read on
 * from the next. The round trip checks the encoder by means of the decoder, so a failure there may
 * lie in either.
 */
#include "unicode/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct SequenceCase {
  // The views point at literals, which outlive the table. A view made from a plain literal would
  // stop at a NUL, so no row here has one.
  std::string_view bytes;
  std::size_t length;  // of the sequence at bytes[0], 0 for none
  // Compared only when length is not 0.
  char32_t code;
};

TEST(Utf8Test, DecodesWellFormedSequencesAndRefusesTheRest) {
  // The accepted rows stand on both sides of each change of length (0x7F and 0x80, 0x7FF and
  // 0x800, 0xFFFF and 0x10000) and of the surrogate gap, so that a bound off by one shows.
  const SequenceCase cases[] = {
      {"A", 1, U'A'},
      {"\x7F", 1, 0x7F},
      {"\xC2\x80", 2, 0x80},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE0\xA0\x80", 3, 0x800},
      {"\xED\x9F\xBF", 3, 0xD7FF},
      {"\xEE\x80\x80", 3, 0xE000},
      {"\xEF\xBF\xBF", 3, 0xFFFF},
      {"\xF0\x90\x80\x80", 4, 0x10000},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xE2\x82\xAC rest", 3, 0x20AC},  // only the first sequence counts
      {"\x80", 0, 0},                    // continuation byte alone
      {"\xC0\x80", 0, 0},                // overlong forms
      {"\xC1\xBF", 0, 0},
      {"\xE0\x9F\xBF", 0, 0},
      {"\xF0\x8F\xBF\xBF", 0, 0},
      {"\xED\xA0\x80", 0, 0},      // encoded surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xFF", 0, 0},
      {"\xE2\x82", 0, 0},  // cut off by the end
      {"\xF0\x9F\x98", 0, 0},
      {"\xE2\x28\xA1", 0, 0},  // a follower that is none
      {"\xF0\x9F\x98\x41", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(unicode::Utf8SequenceLength(c.bytes, 0), c.length);
    // No row decodes to 0xABCD, so finding it afterwards proves that a refused sequence leaves the
    // output alone.
    char32_t code = 0xABCD;
    EXPECT_EQ(unicode::DecodeUtf8(c.bytes, 0, code), c.length);
    EXPECT_EQ(code, c.length == 0 ? 0xABCD : c.code);
  }
}

TEST(Utf8Test, ReadsAtAnOffset) {
  // Byte 0 is the letter, bytes 1 and 2 are U+00E9, and byte 3 leads a sequence of three of which
  // two are there.
  const std::string_view text = "a\xC3\xA9\xE2\x82";
  char32_t code = 0;
  EXPECT_EQ(unicode::DecodeUtf8(text, 1, code), 2u);
  EXPECT_EQ(code, 0xE9u);
  EXPECT_EQ(unicode::Utf8SequenceLength(text, 3), 0u);  // the cut-off tail
}

TEST(Utf8Test, TellsHowFarAnUnfinishedSequenceHolds) {
  EXPECT_EQ(unicode::Utf8LeadLength(0x41), 1u);
  EXPECT_EQ(unicode::Utf8LeadLength(0xC3), 2u);
  EXPECT_EQ(unicode::Utf8LeadLength(0xE2), 3u);
  EXPECT_EQ(unicode::Utf8LeadLength(0xF0), 4u);
  // 0 means that the byte can't begin a sequence: 0xBF is a continuation byte, 0xC1 could lead
  // only overlong forms, and 0xF5 would go beyond U+10FFFF.
  EXPECT_EQ(unicode::Utf8LeadLength(0xBF), 0u);
  EXPECT_EQ(unicode::Utf8LeadLength(0xC1), 0u);
  EXPECT_EQ(unicode::Utf8LeadLength(0xF5), 0u);
  // The arguments are the lead byte, the index of the follower and the follower itself. After 0xE0
  // the second byte starts at 0xA0, for E0 9F BF would be an overlong form of U+07FF.
  EXPECT_TRUE(unicode::Utf8FollowerFits(0xE0, 1, 0xA0));
  EXPECT_FALSE(unicode::Utf8FollowerFits(0xE0, 1, 0x9F));
  EXPECT_TRUE(unicode::Utf8FollowerFits(0xE0, 2, 0x80));  // only the second byte narrows
  // ED A0 would open the surrogates at U+D800, and F4 90 would give U+110000.
  EXPECT_FALSE(unicode::Utf8FollowerFits(0xED, 1, 0xA0));
  EXPECT_FALSE(unicode::Utf8FollowerFits(0xF4, 1, 0x90));
  // 0x41 and 0xC0 lie on either side of the continuation range 0x80 to 0xBF.
  EXPECT_FALSE(unicode::Utf8FollowerFits(0xC3, 1, 0x41));
  EXPECT_FALSE(unicode::Utf8FollowerFits(0xC3, 1, 0xC0));
}

TEST(Utf8Test, EncodesWhatItDecodes) {
  for (char32_t code :
       {0x0u, 0x41u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string out;
    unicode::AppendUtf8(out, code);
    char32_t back = 0;
    // U+0000 must be written as one byte: its length is then 1, since 0 would mean a refusal.
    ASSERT_EQ(unicode::DecodeUtf8(out, 0, back), out.size()) << static_cast<unsigned>(code);
    EXPECT_EQ(back, code);
  }
}

TEST(Utf8Test, EncodesSurrogatesAndTooLargeValuesAsTheReplacement) {
  for (char32_t code : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
    // The text starts non-empty to show that the encoder appends and keeps what is there.
    std::string out = "x";
    unicode::AppendUtf8(out, code);
    EXPECT_EQ(out, "x" + std::string(unicode::kReplacement)) << static_cast<unsigned>(code);
  }
}

TEST(Utf8Test, MakesTextValidWithOneReplacementPerBadByte) {
  const std::string r(unicode::kReplacement);
  EXPECT_EQ(unicode::RepairUtf8("plain caf\xC3\xA9 \xF0\x9F\x98\x80"), "plain caf\xC3\xA9 \xF0\x9F\x98\x80");
  // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
  EXPECT_EQ(unicode::RepairUtf8("a\x9B"
                                "b\xFF"),
            "a" + r + "b" + r);
  // E2 82 gives two replacements, x stays, then C0 AF gives two and ED A0 80 three, which makes
  // the five after x.
  EXPECT_EQ(unicode::RepairUtf8("\xE2\x82x\xC0\xAF\xED\xA0\x80"), r + r + "x" + r + r + r + r + r);
  EXPECT_EQ(unicode::RepairUtf8("\xF0\x9F\x98"), r + r + r);  // cut off by the end
}

TEST(Utf8Test, WalksTheTextUnitByUnitWithEachBadByteAlone) {
  constexpr char32_t kBad = unicode::Utf8Unit::kBadByte;
  struct Case {
    std::string_view text;
    // Views compare by content, so the literals here match views into the text.
    std::vector<std::pair<std::string_view, char32_t>> units;  // bytes, code
  };
  const Case cases[] = {
      {"", {}},
      {"a\t", {{"a", U'a'}, {"\t", U'\t'}}},
      {"\xC3\xA9\xF0\x9F\x98\x80!", {{"\xC3\xA9", 0xE9}, {"\xF0\x9F\x98\x80", 0x1F600}, {"!", U'!'}}},
      // A broken sequence gives up only its first byte; the rest is read anew,
      // so a quote or a new lead right after it is seen.
      {"\xE2\x82\"", {{"\xE2", kBad}, {"\x82", kBad}, {"\"", U'"'}}},
      {"\xC3\xC3\xA9", {{"\xC3", kBad}, {"\xC3\xA9", 0xE9}}},
      {"\xC0\xAF", {{"\xC0", kBad}, {"\xAF", kBad}}},
      {"\xF0\x9F\x98", {{"\xF0", kBad}, {"\x9F", kBad}, {"\x98", kBad}}},  // cut off by the end
      {std::string_view("\0\xFF", 2), {{std::string_view("\0", 1), 0}, {"\xFF", kBad}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    std::vector<std::pair<std::string_view, char32_t>> units;
    for (const unicode::Utf8Unit unit : unicode::Utf8Units(c.text)) {
      EXPECT_EQ(unit.Repaired(), unit.IsBad() ? unicode::kReplacement : unit.bytes);
      units.emplace_back(unit.bytes, unit.code);
    }
    EXPECT_EQ(units, c.units);
  }
}

TEST(Utf8Test, WalksPlainRunsWholeAndEverythingElseUnitByUnit) {
  struct Case {
    std::string_view text;
    std::vector<std::string> steps;  // "run:" and its bytes, or "unit:" and the unit's bytes ("bad:" when bad)
  };
  const Case cases[] = {
      {"", {}},
      {"abc", {"run:abc"}},
      {"ab cd", {"run:ab", "unit: ", "run:cd"}},
      {"  ", {"unit: ", "unit: "}},
      {"a\xC3\xA9"
       "b",
       {"run:a", "unit:\xC3\xA9", "run:b"}},
      {"\xE2\x82z", {"bad:\xE2", "bad:\x82", "run:z"}},  // the letter after a broken lead is read anew
      {"z\xF0\x9F\x98", {"run:z", "bad:\xF0", "bad:\x9F", "bad:\x98"}},
  };
  // The blank is ASCII too but fails this test, so it comes as a unit and ends the run before it.
  const auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    std::vector<std::string> steps;
    // Both callbacks append to one list, so the comparison also checks the order in which runs and
    // units arrive.
    unicode::WalkUtf8(
        c.text, letter, [&](std::string_view run) { steps.push_back("run:" + std::string(run)); },
        [&](const unicode::Utf8Unit& unit) {
          steps.push_back((unit.IsBad() ? "bad:" : "unit:") + std::string(unit.bytes));
        });
    EXPECT_EQ(steps, c.steps);
  }
}

TEST(Utf8Test, FindsC1Controls) {
  // The C1 controls, U+0080 to U+009F, are encoded as C2 80 to C2 9F.
  EXPECT_TRUE(unicode::IsC1ControlAt("\xC2\x80", 0));
  EXPECT_TRUE(unicode::IsC1ControlAt("a\xC2\x9F", 1));
  EXPECT_FALSE(unicode::IsC1ControlAt("\xC2\xA0", 0));  // U+00A0, a space
  EXPECT_FALSE(unicode::IsC1ControlAt("\xC2\x7F", 0));  // not a sequence
  EXPECT_FALSE(unicode::IsC1ControlAt("\xC3\x80", 0));
  EXPECT_FALSE(unicode::IsC1ControlAt("a\xC2", 1));  // cut off by the end
  // The offset must be that of the lead byte: at 1 stands the continuation byte of the same
  // control.
  EXPECT_FALSE(unicode::IsC1ControlAt("\xC2\x80", 1));
}

TEST(Utf8Test, CombinesSurrogatePairs) {
  EXPECT_TRUE(unicode::IsHighSurrogate(0xD800));
  EXPECT_TRUE(unicode::IsHighSurrogate(0xDBFF));
  EXPECT_FALSE(unicode::IsHighSurrogate(0xDC00));
  EXPECT_TRUE(unicode::IsLowSurrogate(0xDC00));
  EXPECT_TRUE(unicode::IsLowSurrogate(0xDFFF));
  EXPECT_FALSE(unicode::IsLowSurrogate(0xDBFF));
  EXPECT_FALSE(unicode::IsLowSurrogate(0xE000));
  EXPECT_EQ(unicode::CombineSurrogates(0xD800, 0xDC00), 0x10000u);
  // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, where 0x3D and 0x200 are the distances from 0xD800
  // and 0xDC00.
  EXPECT_EQ(unicode::CombineSurrogates(0xD83D, 0xDE00), 0x1F600u);
  EXPECT_EQ(unicode::CombineSurrogates(0xDBFF, 0xDFFF), 0x10FFFFu);
}

}  // namespace
