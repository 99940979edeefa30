/*
 * Checks the helpers that test for a path, create directories and list them, on real entries in a
 * temporary directory. Each test pairs results with exact error texts, which tell the call that
 * failed and its reason.
 */
#include "sys/fs.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ExistsTest, TellsAbsenceFromAStatusThatCannotBeRead) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  fs::create_symlink(dir / "missing", dir / "dangling");
  // 300 bytes is over the 255 that Linux allows for one name, so the status call fails and the
  // answer is an error, not absence.
  const std::string too_long(300, 'n');
  struct Case {
    std::string path;
    sys::Links links;
    bool exists;
    std::string error;
  } cases[] = {
      {dir / "file", sys::Links::kFollow, true, ""},
      {dir / "missing", sys::Links::kFollow, false, ""},
      {dir / "dangling", sys::Links::kFollow, false, ""},
      {dir / "dangling", sys::Links::kDontFollow, true, ""},
      {dir / too_long, sys::Links::kDontFollow, false, "stat " + dir / too_long + ": file name too long"},
      {dir / "file/below", sys::Links::kDontFollow, false, "stat " + dir / "file/below" + ": not a directory"},
  };
  // A dangling link is absent when followed and present when not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const sys::Result<bool> exists = sys::Exists(c.path, c.links);
    EXPECT_EQ(exists.error(), c.error);
    // The value is read only when there is one; for a failure the error text above is the whole
    // check.
    if (exists) {
      EXPECT_EQ(*exists, c.exists);
    }
  }
}

TEST(MakeDirectoriesTest, MakesEveryMissingLevelAndNamesTheOneThatFails) {
  TempDir dir;
  // The doubled slash leaves an empty part between "b" and "c", which must not count as a level.
  ASSERT_TRUE(sys::MakeDirectories(dir / "a/b//c"));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(sys::MakeDirectories(dir / "a/b/c"));  // already there

  WriteFile(dir / "a/file", "x");
  const sys::Status blocked = sys::MakeDirectories(dir / "a/file/d");
  // The error names "a/file", the level that is in the way, and not the full path asked for.
  EXPECT_EQ(blocked.error(), "mkdir " + dir / "a/file" + ": not a directory");
  // The single-level call treats an existing directory as an error, unlike MakeDirectories above.
  const sys::Status one = sys::MakeDirectory(dir / "a");
  EXPECT_EQ(one.error(), "mkdir " + dir / "a" + ": file exists");
  EXPECT_EQ(one.error_code(), EEXIST);
}

TEST(DirectoryTest, ListsEveryEntryButTheDotsAndTellsWhyItCannot) {
  TempDir dir;
  WriteFile(dir / "sub/.hidden", "x");
  WriteFile(dir / "file", "x");
  sys::Result<sys::Directory> opened = sys::Directory::Open(dir.path());
  ASSERT_TRUE(opened) << opened.error();
  sys::Result<std::vector<std::string>> names = opened->Names();
  ASSERT_TRUE(names) << names.error();
  // Directory order is not fixed, so the names are compared as a set. The file inside "sub" is
  // missing from it because the listing does not descend.
  EXPECT_EQ(std::set<std::string>(names->begin(), names->end()), (std::set<std::string>{"file", "sub"}));

  EXPECT_EQ(sys::Directory::Open(dir / "none").error(), "open " + dir / "none" + ": no such file or directory");
  // Opening a plain file succeeds here; the failure comes only when its names are read.
  sys::Result<sys::Directory> plain = sys::Directory::Open(dir / "file");
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(plain->Names().error(), "readdirent: not a directory");
}

}  // namespace
