#pragma once
// A made-up desktop for clipboard tests: a PATH of its own to put fake
// clipboard tools on, and no display until a test names one.

#include <string>

#include "support/temp_dir.hpp"

namespace testing_support {

struct Desktop {
  TempDir bin;
  ScopedEnv path{"PATH", bin.path() + ":/bin:/usr/bin"};
  ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
  ScopedEnv display{"DISPLAY", std::nullopt};
};

// Puts a shell script named `name` into `dir`, ready to run.
void FakeTool(const TempDir& dir, const std::string& name, const std::string& body);

}  // namespace testing_support
