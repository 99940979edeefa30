#pragma once
// Runs a scope in another working directory and goes back after it, for the
// tests of paths resolved against the working directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace cfg_test {

// The working directory's path; empty when it has none any more.
inline std::string WorkingDir() {
  char* dir = ::getcwd(nullptr, 0);
  std::string out = dir != nullptr ? dir : "";
  std::free(dir);
  return out;
}

class ScopedWorkingDir {
 public:
  explicit ScopedWorkingDir(const std::string& dir) : old_(WorkingDir()) { EXPECT_EQ(::chdir(dir.c_str()), 0) << dir; }
  ~ScopedWorkingDir() { EXPECT_EQ(::chdir(old_.c_str()), 0) << old_; }
  ScopedWorkingDir(const ScopedWorkingDir&) = delete;
  ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

 private:
  std::string old_;
};

}  // namespace cfg_test
