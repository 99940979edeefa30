/*
 * Checks path cleaning as pure text work, then the making of absolute paths, which depends on the
 * working directory of the process. Those tests therefore move into a temporary directory through
 * `ScopedWorkingDir` first.
 */
#include "cfg/path.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "support/temp_dir.hpp"
#include "working_dir.hpp"

namespace {

using cfg_test::ScopedWorkingDir;
using cfg_test::WorkingDir;
using testing_support::MakeDirs;
using testing_support::TempDir;

// A `..` at the root is dropped, so "/../u" gives "/u", but one that climbs out of a relative path
// has to stay: "a/../../b" gives "../b". An empty path becomes ".".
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

// The working directory as the system names it (the temporary directory's
// path may pass through a symbolic link).
TEST(PathTest, AbsolutePathResolvesARelativePathAgainstTheWorkingDirectory) {
  TempDir dir;
  MakeDirs(dir / "a/b");
  ScopedWorkingDir inside(dir / "a");
  const std::string cwd = WorkingDir();
  const std::pair<std::string, std::string> cases[] = {
      {"b", cwd + "/b"}, {"./b//c/", cwd + "/b/c"}, {"", cwd}, {"..", cwd.substr(0, cwd.rfind('/'))},
      {"/x/../y", "/y"},  // already absolute: only cleaned
  };
  for (const auto& [in, out] : cases) {
    const sys::Result<std::string> absolute = cfg::AbsolutePath(in);
    ASSERT_TRUE(absolute) << in << ": " << absolute.error();
    EXPECT_EQ(*absolute, out) << in;
  }
}

TEST(PathTest, AbsolutePathFailsWhenTheWorkingDirectoryIsGone) {
  TempDir dir;
  MakeDirs(dir / "gone");
  // Enter first, remove second: the process then stands in a directory without a name, and
  // `getcwd` fails with ENOENT.
  ScopedWorkingDir inside(dir / "gone");
  ASSERT_EQ(::rmdir((dir / "gone").c_str()), 0);

  const sys::Result<std::string> relative = cfg::AbsolutePath("conf");
  ASSERT_FALSE(relative) << *relative;  // not "/conf"
  EXPECT_EQ(relative.error_code(), ENOENT);
  EXPECT_EQ(relative.error(), "getcwd: no such file or directory");

  // An absolute path needs no working directory, so it must still succeed here.
  const sys::Result<std::string> absolute = cfg::AbsolutePath("/etc/./x");
  ASSERT_TRUE(absolute) << absolute.error();
  EXPECT_EQ(*absolute, "/etc/x");
}

}  // namespace
