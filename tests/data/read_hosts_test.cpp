#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"

namespace {

using testing_support::kLogHeading;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::WriteFile;

// The failures are checked in forked children; nothing in the parent logs, so
// each child starts with standard error as its log sink.
using ReadHostsTest = testing_support::TempHomeTest;

TEST_F(ReadHostsTest, ListsEveryEntryInDirectoryOrder) {
  const std::string hosts = home_.HostsDir();
  for (const char* name : {"prod", ".hidden", "with space", "caf\xC3\xA9", "b", "a"}) {
    WriteFile(hosts + "/" + name, "{}");
  }
  MakeDirs(hosts + "/subdir");
  std::filesystem::create_symlink("prod", hosts + "/link");
  std::filesystem::create_symlink("nowhere", hosts + "/dangling");

  // The file system's own order, as another reader of the directory sees it.
  std::vector<std::string> expected;
  for (const auto& entry : std::filesystem::directory_iterator(hosts)) {
    expected.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(expected.size(), 9u);
  EXPECT_EQ(data::ReadHosts(), expected);
}

TEST_F(ReadHostsTest, EmptyDirectoryGivesAnEmptyList) { EXPECT_TRUE(data::ReadHosts().empty()); }

TEST_F(ReadHostsTest, MissingDirectoryIsLoggedNoticedAndFatal) {
  std::filesystem::remove(home_.HostsDir());
  const std::string out = home_ / "stdout";
  EXPECT_EXIT(
      {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        data::ReadHosts();
      },
      ::testing::ExitedWithCode(1), "^$");
  EXPECT_EQ(ReadFile(out), "failed to load hosts, failure was logged\n");
  EXPECT_THAT(home_.Log(), ::testing::MatchesRegex(std::string("^") + kLogHeading + "failed opening directory: open " +
                                                   home_.HostsDir() + ": no such file or directory\n" + kLogHeading +
                                                   "invalid argument\n$"));
}

TEST_F(ReadHostsTest, PlainFileAsHostsDirectoryFailsTheListing) {
  std::filesystem::remove(home_.HostsDir());
  WriteFile(home_.HostsDir(), "not a directory");
  EXPECT_EXIT(data::ReadHosts(), ::testing::ExitedWithCode(1),
              std::string("^") + kLogHeading + "readdirent: not a directory\n$");
  EXPECT_EQ(home_.Log(), "");
}

TEST_F(ReadHostsTest, MissingHomeIsFatal) {
  ScopedEnv no_home("HOME", "");
  EXPECT_EXIT(data::ReadHosts(), ::testing::ExitedWithCode(1), " \\$HOME is not defined\n$");
}

}  // namespace
