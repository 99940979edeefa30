/*
 * Pins down how text is put into a quoted, printable form: between double quotes with escapes,
 * between backquotes where the word can stand there raw, as a bracketed list, and as one byte
 * between single quotes. One table drives both string forms from the same word, so a row shows
 * where the two part. Many expected values are raw strings, in which a backslash is a character of
 * the output.
 */
#include "unicode/quote.hpp"

#include <gtest/gtest.h>

namespace {

struct QuoteCase {
  // An owned string, so that it can hold a NUL: "nul\0x" is built with its length, 5, because a
  // plain literal would end at the NUL.
  std::string word;
  std::string quoted;      // Quote
  // The same as `quoted` when the word holds a backquote, a control other than tab, DEL, U+FEFF or
  // an invalid byte. A no-break space is escaped between double quotes yet stays raw here.
  std::string backquoted;  // QuoteBack
};

TEST(Quote, EscapesWhatIsNotPrintable) {
  const QuoteCase cases[] = {
      {"", R"("")", "``"},
      {"add", R"("add")", "`add`"},
      {"a b", R"("a b")", "`a b`"},
      {R"(say "hi")", R"("say \"hi\"")", R"(`say "hi"`)"},
      {R"(back\slash)", R"("back\\slash")", R"(`back\slash`)"},
      {"it's", R"("it's")", "`it's`"},
      {"tick`", R"("tick`")", R"("tick`")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")", R"("\a\b\f\n\r\t\v")"},
      {"tab\there", R"("tab\there")", "`tab\there`"},
      {std::string("nul\0x", 5), R"("nul\x00x")", R"("nul\x00x")"},
      {"\x1b[31mred", R"("\x1b[31mred")", R"("\x1b[31mred")"},
      {"del\x7f", R"("del\x7f")", R"("del\x7f")"},
      // Printable non-ASCII stays, in every plane.
      {"caf\xc3\xa9", "\"caf\xc3\xa9\"", "`caf\xc3\xa9`"},
      {"\xe4\xb8\xad\xf0\x9f\x98\x80", "\"\xe4\xb8\xad\xf0\x9f\x98\x80\"", "`\xe4\xb8\xad\xf0\x9f\x98\x80`"},
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\"", "`\xef\xbf\xbd`"},  // a real U+FFFD is printable
      // Not printable: C1 control, no-break space, format characters, line
      // separator, private use, unassigned, and the same above U+FFFF.
      {"\xc2\x85", R"("\u0085")", R"("\u0085")"},
      {"\xc2\xa0", R"("\u00a0")", "`\xc2\xa0`"},
      {"\xe2\x80\x8b", R"("\u200b")", "`\xe2\x80\x8b`"},
      {"\xef\xbb\xbf", R"("\ufeff")", R"("\ufeff")"},
      {"\xe2\x80\xa8", R"("\u2028")", "`\xe2\x80\xa8`"},
      {"\xee\x80\x80", R"("\ue000")", "`\xee\x80\x80`"},
      {"\xf3\xa0\x80\x81", R"("\U000e0001")", "`\xf3\xa0\x80\x81`"},
      {"\xf0\x9f\xaf\xbf", R"("\U0001fbff")", "`\xf0\x9f\xaf\xbf`"},
      // Bytes outside valid UTF-8, one escape per byte.
      {"\xff", R"("\xff")", R"("\xff")"},
      {"a\xe2\x82", R"("a\xe2\x82")", R"("a\xe2\x82")"},
      {"\xed\xa0\x80", R"("\xed\xa0\x80")", R"("\xed\xa0\x80")"},              // encoded surrogate
      {"\xc0\xaf", R"("\xc0\xaf")", R"("\xc0\xaf")"},                          // overlong
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")", R"("\xf4\x90\x80\x80")"},  // above U+10FFFF
      {"\x80z", R"("\x80z")", R"("\x80z")"},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(unicode::Quote(c.word), c.quoted) << c.quoted;
    EXPECT_EQ(unicode::QuoteBack(c.word), c.backquoted) << c.quoted;
  }
}

TEST(Quote, ListsWordsInSquareBrackets) {
  EXPECT_EQ(unicode::QuoteBackList({}), "[]");
  EXPECT_EQ(unicode::QuoteBackList({"nothing"}), "[`nothing`]");
  // The quoting is chosen word by word, so one list can mix both kinds.
  EXPECT_EQ(unicode::QuoteBackList({"add", "a`b", "\n"}), R"([`add` "a`b" "\n"])");
}

TEST(Quote, ByteAsCharacterInSingleQuotes) {
  EXPECT_EQ(unicode::QuoteByte('t'), "'t'");
  EXPECT_EQ(unicode::QuoteByte('\''), R"('\'')");
  EXPECT_EQ(unicode::QuoteByte('"'), "'\"'");
  EXPECT_EQ(unicode::QuoteByte('\\'), R"('\\')");
  EXPECT_EQ(unicode::QuoteByte('\n'), R"('\n')");
  EXPECT_EQ(unicode::QuoteByte(0x01), R"('\x01')");
  EXPECT_EQ(unicode::QuoteByte(0x85), R"('\u0085')");
  // The first byte of a UTF-8 sequence reads as the Latin-1 character.
  EXPECT_EQ(unicode::QuoteByte(0xc3), "'\xc3\x83'");
}

TEST(Quote, LongWordsStayWhole) {
  const std::string word(1 << 20, '\xff');
  const std::string quoted = unicode::Quote(word);
  // Each byte grows to four characters and the two quotes are added: 1048576 bytes give 4194306.
  EXPECT_EQ(quoted.size(), word.size() * 4 + 2);
  EXPECT_EQ(quoted.substr(0, 9), R"("\xff\xff)");
}

}  // namespace
