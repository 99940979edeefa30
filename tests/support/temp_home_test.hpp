#pragma once
// A test fixture for code that finds its files through HOME.

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace testing_support {

// Each test runs with HOME set to a fresh TempHome, and the old HOME back after.
class TempHomeTest : public ::testing::Test {
 protected:
  TempHome home_;
  ScopedEnv home_env_{"HOME", home_.path()};
};

}  // namespace testing_support
