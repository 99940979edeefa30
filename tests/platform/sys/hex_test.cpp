/*
 * Pins down the text of hex escapes and the reading of hex digits, where -1 marks input that is
 * not a plain run of one to eight digits.
 */
#include "sys/hex.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HexTest, WritesHexEscapes) {
  std::string out;
  sys::AppendHexEscape(out, "\\x", 0x1B, 2);
  sys::AppendHexEscape(out, "\\u", 0x2028, 4);
  sys::AppendHexEscape(out, "\\U", 0x1F600, 8);
  sys::AppendHexEscape(out, "\\x", 0x9B, 2, sys::HexCase::kUpper);
  sys::AppendHexEscape(out, "", 0x1234, 2);  // only the low digits
  EXPECT_EQ(out, "\\x1b\\u2028\\U0001f600\\x9B34");
}

TEST(HexTest, ReadsHexDigits) {
  EXPECT_EQ(sys::HexValue("0"), 0);
  EXPECT_EQ(sys::HexValue("00e9"), 0xE9);
  EXPECT_EQ(sys::HexValue("aBcD"), 0xABCD);
  EXPECT_EQ(sys::HexValue("0010FFFF"), 0x10FFFF);
  // The largest accepted value, 4294967295, does not fit a signed 32-bit integer, so the result
  // type must be wider.
  EXPECT_EQ(sys::HexValue("FFFFFFFF"), 0xFFFFFFFFL);
  EXPECT_EQ(sys::HexValue(""), -1);
  EXPECT_EQ(sys::HexValue("12g4"), -1);
  EXPECT_EQ(sys::HexValue("-1"), -1);
  EXPECT_EQ(sys::HexValue(" 1"), -1);
  EXPECT_EQ(sys::HexValue("123456789"), -1);
}

}  // namespace
