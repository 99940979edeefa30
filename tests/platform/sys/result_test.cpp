/*
 * Checks the type that carries either a value or an error text, and its form without a value,
 * sys::Status. The error text is empty on success, and both forms convert to bool, true for
 * success. An error can pass from one result type to another without losing its text or number.
 */
#include "sys/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

sys::Result<std::unique_ptr<int>> Make(bool ok) {
  if (!ok) return sys::Error{"open /x: no such file or directory"};
  return std::make_unique<int>(7);
}

TEST(Result, CarriesTheValueOrTheErrorTextFormedWhereItFailed) {
  sys::Result<std::unique_ptr<int>> good = Make(true);
  ASSERT_TRUE(good);
  // The first star reaches the unique_ptr held by the result, the second the int it points to.
  EXPECT_EQ(**good, 7);
  EXPECT_EQ(good.error(), "");
  std::unique_ptr<int> taken = *std::move(good);  // move-only values move out
  EXPECT_EQ(*taken, 7);

  sys::Result<std::unique_ptr<int>> bad = Make(false);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "open /x: no such file or directory");
}

TEST(Result, StatusIsSuccessUnlessGivenAnError) {
  sys::Status fine;
  EXPECT_TRUE(fine);
  EXPECT_EQ(fine.error(), "");
  sys::Status failed = sys::Error{"write /x: no space left on device"};
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error(), "write /x: no space left on device");
}

// A caller that cannot go on hands the error up whole, its number too.
TEST(Result, AFailureHandedOnKeepsItsTextAndNumber) {
  const sys::Result<int> read = sys::Error{"read /x: is a directory", 21};
  // The value types differ along the way, from int to none to std::string, so only the failure is
  // handed on.
  const sys::Status passed = read.failure();
  EXPECT_EQ(passed.error(), "read /x: is a directory");
  EXPECT_EQ(passed.error_code(), 21);
  const sys::Result<std::string> again = passed.failure();
  EXPECT_EQ(again.error(), "read /x: is a directory");
  EXPECT_EQ(again.error_code(), 21);
}

}  // namespace
