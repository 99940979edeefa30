#include "widgets/frame_fit.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeepRowOnScreenTest, CutsOnlyWhenTheLastRowsWouldLeaveTheRowOut) {
  // Five rows, the last one empty; "b" begins at byte 2, "d" at 6.
  const std::string frame = "a\nb\nc\nd\n";
  struct Case {
    std::size_t row;
    int height;
    std::string want;
  } cases[] = {
      {2, 0, frame},                                                  // height unknown
      {2, 5, frame},                                                  // the frame fits
      {2, 4, frame},                                                  // the last four rows hold "b"
      {2, 3, "b\nc\nd"},                                              // from "b" on, as many rows as fit
      {2, 1, "b"},       {0, 2, "a\nb"}, {6, 1, "d"}, {8, 1, frame},  // the empty last row is the one shown anyway
  };
  for (const Case& c : cases) {
    EXPECT_EQ(widgets::KeepRowOnScreen(frame, c.row, c.height), c.want) << c.row << " at " << c.height;
  }
}

}  // namespace
