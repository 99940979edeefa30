#include "unicode/printable.hpp"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>
#include <utility>
#include <vector>

#include "unicode/width.hpp"

namespace {

struct Case {
  std::string in;
  std::string out;
};

TEST(Printable, ReplacesEveryControlAndInvalidByte) {
  const Case cases[] = {
      {"prod-db", "prod-db"},
      {"50%::%s%n", "50%::%s%n"},  // printable ASCII untouched
      {"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},
      {std::string("a\0b", 3),
       "a\xE2\x90\x80"
       "b"},  // NUL -> U+2400
      {"a\nb",
       "a\xE2\x90\x8A"
       "b"},  // LF -> U+240A
      {"\r\t", "\xE2\x90\x8D\xE2\x90\x89"},
      {"\x1b[31mred", "\xE2\x90\x9B[31mred"},  // ESC -> U+241B
      {"\x1f", "\xE2\x90\x9F"},
      {"\x7f", "\xE2\x90\xA1"},  // DEL -> U+2421
      {"a\xC2\x85"
       "b\xC2\x9B",
       "a\\x85b\\x9B"},          // C1 controls
      {"\xC2\xA0", "\xC2\xA0"},  // U+00A0 is not C1
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                     // stray byte
      {"\xC3", "\xEF\xBF\xBD"},  // truncated at the end
      {"\xE6\x97"
       "x",
       "\xEF\xBF\xBD\xEF\xBF\xBDx"},                                             // truncated, one U+FFFD per byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::Printable(c.in), c.out) << "input of " << c.in.size() << " bytes";
  }
}

TEST(Printable, EscapesFormatCharactersThatReorderOrHideText) {
  const Case cases[] = {
      {"a\u202Ab\u202Bc\u202Cd\u202De\u202E", "a\\u202Ab\\u202Bc\\u202Cd\\u202De\\u202E"},
      {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
      {"\u200B\u200E\u200F", "\\u200B\\u200E\\u200F"},
      {"\u0627\u061C\u0661", "\u0627\\u061C\u0661"},  // the Arabic letter mark between Arabic letters
      {"\u2028\u2029\u2060\uFEFF", "\\u2028\\u2029\\u2060\\uFEFF"},
      // The joiners stay: emoji and scripts need them.
      {"\U0001F468\u200D\U0001F469 \u0915\u094D\u200C", "\U0001F468\u200D\U0001F469 \u0915\u094D\u200C"},
      // Their neighbours are ordinary characters.
      {"\u2029\u202F\u2065\u206A\u2061", "\\u2029\u202F\u2065\u206A\u2061"},
      {"\u061B\u061C\u061D", "\u061B\\u061C\u061D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::Printable(c.in), c.out) << testing::PrintToString(c.in);
    // A document keeps them, and only them.
    EXPECT_EQ(unicode::Printable(c.in, unicode::FormatCharacters::kKeep), c.in) << testing::PrintToString(c.in);
  }
  EXPECT_EQ(unicode::Printable("\u202E\x1b", unicode::FormatCharacters::kKeep), "\u202E\u241B");
}

// Every character of the Bidi_Control set is escaped: the embeddings,
// overrides and isolates that their bidirectional class names, and the three
// marks, whose class is an ordinary one.
TEST(EscapeControls, EscapesControlsAndBadBytesOnlyForMessages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain: 100% \"done\" \\ ok", "plain: 100% \"done\" \\ ok"},
      {"\u202E\u200B\u00e9\u4e2d", "\u202E\u200B\u00e9\u4e2d"},  // no control: kept byte for byte
      {"a\nb\tc\x1b[2J\x7f", "a\u240Ab\u2409c\u241B[2J\u2421"},
      {"\xc2\x9b"
       "1m\xc2\x85",
       "\\x9B1m\\x85"},
      {"\x9b\xff", "\uFFFD\uFFFD"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(unicode::EscapeControls(in), out) << testing::PrintToString(in);
  }
}

TEST(Printable, EscapesTheWholeBidiControlSet) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(code))->bidi_class) {
      case UTF8PROC_BIDI_CLASS_LRE:
      case UTF8PROC_BIDI_CLASS_LRO:
      case UTF8PROC_BIDI_CLASS_RLE:
      case UTF8PROC_BIDI_CLASS_RLO:
      case UTF8PROC_BIDI_CLASS_PDF:
      case UTF8PROC_BIDI_CLASS_LRI:
      case UTF8PROC_BIDI_CLASS_RLI:
      case UTF8PROC_BIDI_CLASS_FSI:
      case UTF8PROC_BIDI_CLASS_PDI:
        EXPECT_TRUE(unicode::IsHidingFormat(code)) << std::hex << static_cast<unsigned>(code);
        break;
      default: break;
    }
  }
  for (char32_t mark : {0x061Cu, 0x200Eu, 0x200Fu})
    EXPECT_TRUE(unicode::IsHidingFormat(mark)) << std::hex << static_cast<unsigned>(mark);
}

TEST(Printable, EveryControlBecomesOneVisibleColumn) {
  for (int code = 0; code < 0x20; ++code) {
    const std::string shown = unicode::Printable(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(unicode::DisplayWidth(shown), 1) << code;
    for (unsigned char byte : shown) {
      EXPECT_GE(byte, 0x80) << code;  // nothing of it is a control byte
    }
  }
}

}  // namespace
