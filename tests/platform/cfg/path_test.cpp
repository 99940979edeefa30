#include "cfg/path.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PathTest, CleanPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u", "/home/u"},
      {"/home//u/", "/home/u"},
      {"/home/./u", "/home/u"},
      {"/home/x/../u", "/home/u"},
      {"/../u", "/u"},
      {"a/../../b", "../b"},
      {"", "."},
      {"/", "/"},
      {"./", "."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(cfg::CleanPath(in), out) << in;
}

}  // namespace
