/*
 * Checks the exact JSON literal that EncodeString writes for a text. Each row is encoded and
 * compared, then the expected literal goes through json::Parse, so the two sides are tested
 * against each other.
 */
#include "json/encode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.hpp"

namespace {

TEST(JsonEncodeTest, EscapesByTheTable) {
  struct Case {
    std::string text;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string("\0\x01\x08\x0C\x1F", 5), R"("\u0000\u0001\u0008\u000c\u001f")"},
      {"<b>&amp;</b>", R"("\u003cb\u003e\u0026amp;\u003c/b\u003e")"},
      {"\xE2\x80\xA8|\xE2\x80\xA9", R"("\u2028|\u2029")"},
      {"/ \x7F ~", "\"/ \x7F ~\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x80\xAA",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x80\xAA\""},
      {"a\xFF"
       "b",
       R"("a\ufffdb")"},
      {"\xE2\x82", R"("\ufffd\ufffd")"},  // one for each byte
      {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"\xC0\xAF\x80", R"("\ufffd\ufffd\ufffd")"},
      {"\xF0\x9F\x98", R"("\ufffd\ufffd\ufffd")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::EncodeString(c.text), c.written) << "text: " << c.text;
    // What is written is valid JSON and, for valid UTF-8, reads back as the text.
    auto back = json::Parse(c.written);
    // Stops before the dereference below when nothing was parsed.
    ASSERT_TRUE(back) << c.written;
    // Replaced bytes cannot be read back: "a", FF, "b" returns with U+FFFD in the middle, so such
    // rows are only checked for being valid JSON.
    if (c.written.find("\\ufffd") == std::string::npos) {
      EXPECT_EQ(back->text, c.text);
    }
  }
}

}  // namespace
