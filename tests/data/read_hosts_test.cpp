#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data.hpp"
#include "logger/logger.hpp"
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

// The fatal line goes to the run's log sink: standard error before its first
// message, the activity log after it (as in `vrek load`, whose start-up step
// logs the configuration file it used).
struct Sink {
  const char* name;
  bool after_a_message;
};
constexpr Sink kSinks[] = {{"standard error", false}, {"activity log", true}};
constexpr const char* kFirst = "[LOG] first message";

void ListAfter(const Sink& sink) {
  if (sink.after_a_message) logger::Logger(kFirst);
  data::ReadHosts();
}

// What standard error and the log hold when the fatal `lines` (a pattern of
// whole lines) went to the sink; `logged` lines were written to the log in
// any case, after the first message when there was one.
std::string StandardError(const Sink& sink, const std::string& lines) {
  return sink.after_a_message ? "^$" : "^" + lines + "$";
}
std::string Log(const Sink& sink, const std::string& logged, const std::string& lines = "") {
  const std::string first = sink.after_a_message ? kLogHeading + "\\[LOG\\] first message\n" : "";
  return "^" + first + logged + (sink.after_a_message ? lines : "") + "$";
}

TEST_F(ReadHostsTest, MissingDirectoryIsLoggedNoticedAndFatal) {
  std::filesystem::remove(home_.HostsDir());
  const std::string lines = kLogHeading + "failed opening directory: open " + home_.HostsDir() +
                            ": no such file or directory\n" + kLogHeading + "invalid argument\n";
  for (const Sink& sink : kSinks) {
    SCOPED_TRACE(sink.name);
    std::filesystem::remove(home_.LogPath());
    const std::string out = home_ / "stdout";
    EXPECT_EXIT(
        {
          const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          ::dup2(fd, STDOUT_FILENO);
          ListAfter(sink);
        },
        ::testing::ExitedWithCode(1), "^$");
    EXPECT_EQ(ReadFile(out), "failed to load hosts, failure was logged\n");
    EXPECT_THAT(home_.Log(), ::testing::MatchesRegex(Log(sink, lines)));
  }
}

TEST_F(ReadHostsTest, PlainFileAsHostsDirectoryFailsTheListing) {
  std::filesystem::remove(home_.HostsDir());
  WriteFile(home_.HostsDir(), "not a directory");
  const std::string lines = kLogHeading + "readdirent: not a directory\n";
  for (const Sink& sink : kSinks) {
    SCOPED_TRACE(sink.name);
    std::filesystem::remove(home_.LogPath());
    EXPECT_EXIT(ListAfter(sink), ::testing::ExitedWithCode(1), StandardError(sink, lines));
    EXPECT_THAT(home_.Log(), ::testing::MatchesRegex(Log(sink, "", lines)));
  }
}

TEST_F(ReadHostsTest, MissingHomeIsFatal) {
  ScopedEnv no_home("HOME", "");
  EXPECT_EXIT(data::ReadHosts(), ::testing::ExitedWithCode(1), " \\$HOME is not defined\n$");
}

}  // namespace
