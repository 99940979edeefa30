#include "sys/fs.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ExistsTest, TellsAbsenceFromAStatusThatCannotBeRead) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  fs::create_symlink(dir / "missing", dir / "dangling");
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const sys::Result<bool> exists = sys::Exists(c.path, c.links);
    EXPECT_EQ(exists.error(), c.error);
    if (exists) {
      EXPECT_EQ(*exists, c.exists);
    }
  }
}

TEST(MakeDirectoriesTest, MakesEveryMissingLevelAndNamesTheOneThatFails) {
  TempDir dir;
  ASSERT_TRUE(sys::MakeDirectories(dir / "a/b//c"));
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(sys::MakeDirectories(dir / "a/b/c"));  // already there

  WriteFile(dir / "a/file", "x");
  const sys::Status blocked = sys::MakeDirectories(dir / "a/file/d");
  EXPECT_EQ(blocked.error(), "mkdir " + dir / "a/file" + ": not a directory");
  const sys::Status one = sys::MakeDirectory(dir / "a");
  EXPECT_EQ(one.error(), "mkdir " + dir / "a" + ": file exists");
  EXPECT_EQ(one.error_code(), EEXIST);
}

// Both roads of AtomicFile: the unnamed temporary file, and the named one
// taken where the file system has none.
class AtomicFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { sys::SetAtomicFileSeamsForTest({GetParam(), nullptr}); }
  void TearDown() override { sys::SetAtomicFileSeamsForTest({}); }

  static sys::Status WriteWhole(const std::string& path, const std::string& content) {
    sys::Result<sys::AtomicFile> file = sys::AtomicFile::Create(path);
    if (!file) return sys::Error{file.error(), file.error_code()};
    if (sys::Status written = file->Write(content); !written) return written;
    return file->Commit();
  }

  TempDir dir_;
};

TEST_P(AtomicFileTest, CreatesOrReplacesWholeAndLeavesNoOtherName) {
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(WriteWhole(dir_ / "new", "first"));
  EXPECT_EQ(ReadFile(dir_ / "new"), "first");
  EXPECT_EQ(ModeOf(dir_ / "new"), 0600u);

  ::chmod((dir_ / "new").c_str(), 0640);
  ASSERT_TRUE(WriteWhole(dir_ / "new", "second"));
  EXPECT_EQ(ReadFile(dir_ / "new"), "second");
  EXPECT_EQ(ModeOf(dir_ / "new"), 0640u);
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"new"});
  ::umask(old_mask);
}

TEST_P(AtomicFileTest, ANameTakenBeforeTheLinkIsNeverReplaced) {
  const std::string path = dir_ / "profile";
  sys::SetAtomicFileSeamsForTest({GetParam(), [&] { WriteFile(path, "the other writer's"); }});
  const sys::Status written = WriteWhole(path, "mine");
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error_code(), EEXIST);
  EXPECT_EQ(written.error(), "link " + path + ": file exists");
  EXPECT_EQ(ReadFile(path), "the other writer's");
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"profile"});
}

TEST_P(AtomicFileTest, ASignalDuringTheWriteLeavesNoTemporaryName) {
  const int status = testing_support::SignalWhenHeld(SIGTERM, [&](const std::function<void()>& hold) {
    // What the terminal layer's handler does for a signal that ends the
    // process: remove the temporary file, then end as the signal would.
    struct sigaction ending {};
    ending.sa_handler = [](int sig) {
      sys::RemoveTemporaryOnSignal();
      ::signal(sig, SIG_DFL);
      ::raise(sig);
    };
    ::sigaction(SIGTERM, &ending, nullptr);
    sys::SetAtomicFileSeamsForTest({GetParam(), hold});
    [[maybe_unused]] sys::Status never = WriteWhole(dir_ / "profile", "held");
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(Names(dir_.path()), std::set<std::string>{});
}

TEST_P(AtomicFileTest, RefusingAnExistingFileLeavesItAndAnyLinkAlone) {
  WriteFile(dir_ / "taken", "theirs");
  fs::create_symlink(dir_ / "elsewhere", dir_ / "link");
  for (const std::string name : {"taken", "link"}) {
    SCOPED_TRACE(name);
    const sys::Result<sys::AtomicFile> file = sys::AtomicFile::Create(dir_ / name, sys::Existing::kRefuse);
    EXPECT_EQ(file.error_code(), EEXIST);
    EXPECT_EQ(file.error(), "open " + dir_ / name + ": file exists");
  }
  EXPECT_EQ(ReadFile(dir_ / "taken"), "theirs");
  EXPECT_EQ(Names(dir_.path()), (std::set<std::string>{"taken", "link"}));
}

INSTANTIATE_TEST_SUITE_P(Roads, AtomicFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& road) { return road.param ? "Named" : "Unnamed"; });

TEST(DirectoryTest, ListsEveryEntryButTheDotsAndTellsWhyItCannot) {
  TempDir dir;
  WriteFile(dir / "sub/.hidden", "x");
  WriteFile(dir / "file", "x");
  sys::Result<sys::Directory> opened = sys::Directory::Open(dir.path());
  ASSERT_TRUE(opened) << opened.error();
  sys::Result<std::vector<std::string>> names = opened->Names();
  ASSERT_TRUE(names) << names.error();
  EXPECT_EQ(std::set<std::string>(names->begin(), names->end()), (std::set<std::string>{"file", "sub"}));

  EXPECT_EQ(sys::Directory::Open(dir / "none").error(), "open " + dir / "none" + ": no such file or directory");
  sys::Result<sys::Directory> plain = sys::Directory::Open(dir / "file");
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(plain->Names().error(), "readdirent: not a directory");
}

}  // namespace
