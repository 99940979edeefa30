/*
 * Checks the two conversions between floating-point values and text: `FloatText` writes plain
 * decimals, and `FloatFromText` reads them back without failing on values out of range.
 */
#include "cfg/table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {

// The shortest digits that identify the double come first, then zeros up to its size:
// 12345678901234567890.0 needs 17 digits, so three zeros follow them. Negative zero loses its
// sign.
TEST(TableTest, FloatTextIsTheShortestDecimalWithoutExponent) {
  const std::pair<double, std::string> cases[] = {
      {5.0, "5"},
      {1.5, "1.5"},
      {-0.0, "0"},
      {-2.25, "-2.25"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {123.456, "123.456"},
      {1e23, "100000000000000000000000"},  // not the 99999999999999991611392 that the double holds
      {12345678901234567890.0, "12345678901234567000"},
      {5e-324, "0." + std::string(323, '0') + "5"},
      {std::numeric_limits<double>::max(), "17976931348623157" + std::string(292, '0')},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(cfg::FloatText(value), text) << value;
  EXPECT_EQ(cfg::FloatText(HUGE_VAL), "inf");
}

// Too large becomes infinity and too small becomes zero, both keeping the sign. The size of the
// value decides, not the exponent: 1 with 400 zeros and "e-1" is still 1e399.
TEST(TableTest, FloatFromTextSaturatesOutOfRangeValues) {
  const std::pair<std::string, double> cases[] = {
      {"1.5", 1.5},
      {"-2e3", -2000.0},
      {"1e999", HUGE_VAL},
      {"-1E999", -HUGE_VAL},
      {"1e-999", 0.0},
      {"-1E-999", -0.0},
      // Out of range without an exponent: many leading zeros, many digits.
      {"0." + std::string(400, '0') + "1", 0.0},
      {"-0." + std::string(400, '0') + "1", -0.0},
      {"1" + std::string(400, '0'), HUGE_VAL},
      {"1" + std::string(400, '0') + "e-1", HUGE_VAL},
  };
  for (const auto& [text, value] : cases) {
    const std::optional<double> read = cfg::FloatFromText(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, value) << text;
    // Needed because -0.0 == 0.0, so the comparison above cannot see a lost sign.
    EXPECT_EQ(std::signbit(*read), std::signbit(value)) << text;
  }
  EXPECT_FALSE(cfg::FloatFromText("").has_value());
  EXPECT_FALSE(cfg::FloatFromText("x1").has_value());
}

}  // namespace
