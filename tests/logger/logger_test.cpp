#include "logger/logger.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/ordinary_user.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"

namespace {

using testing_support::Exists;
using testing_support::kLogHeading;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

using LoggerTest = testing_support::TempHomeTest;
using LoggerDeathTest = testing_support::TempHomeTest;

TEST_F(LoggerTest, CreatesTheLogWithModeLessUmaskAndAppends) {
  // The umask belongs to the whole process, so it is pinned to 022 just around the creating call;
  // the 0644 expected below then does not depend on the shell that started the tests.
  mode_t old_mask = ::umask(022);
  EXPECT_TRUE(logger::Logger("[LOG] first"));
  ::umask(old_mask);
  EXPECT_EQ(testing_support::ModeOf(home_.LogPath()), 0644u);

  EXPECT_TRUE(logger::Logger("[LOG] second"));
  std::string log = home_.Log();
  // Anchored at both ends, so the second call must append one line and leave the first in place.
  EXPECT_THAT(log, ::testing::MatchesRegex(std::string("^") + kLogHeading + "\\[LOG\\] first\n" + kLogHeading +
                                           "\\[LOG\\] second\n$"));
}

TEST_F(LoggerTest, RecreatesALogDeletedMeanwhile) {
  logger::Logger("one");
  // A logger that kept writing to its first handle would put "two" into the deleted file, and
  // nothing would appear at this path.
  std::remove(home_.LogPath().c_str());
  logger::Logger("two");
  EXPECT_EQ(home_.Log().find("one"), std::string::npos);
  EXPECT_NE(home_.Log().find(" two\n"), std::string::npos);
}

TEST_F(LoggerDeathTest, UnopenableLogIsFatalOnTheCurrentSink) {
  TempDir home;  // no .vrek/logs
  ScopedEnv env("HOME", home.path());
  EXPECT_EXIT(logger::Logger("lost"), ::testing::ExitedWithCode(1),
              std::string("^") + kLogHeading + "open " + home.path() + "/.vrek/logs/log: no such file or directory\n$");

  MakeDirs(home / ".vrek/logs/log");  // the log path is a directory
  EXPECT_EXIT(logger::Logger("lost"), ::testing::ExitedWithCode(1), "open .*/.vrek/logs/log: is a directory\n$");
}

TEST_F(LoggerDeathTest, ReadOnlyLogIsFatalAndKeepsItsLines) {
  // Root passes over mode bits, so the 0444 below would stop nothing unless the child can become
  // another user.
  if (!testing_support::CanActAsOrdinaryUser()) GTEST_SKIP() << "running as root without a way to drop it";
  WriteFile(home_.LogPath(), "earlier line\n");
  ASSERT_EQ(::chmod(home_.LogPath().c_str(), 0444), 0);
  // The ordinary user must be able to reach the log, just not write it.
  for (const std::string& dir : {home_.path(), home_ / ".vrek", home_ / ".vrek/logs"}) {
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  }
  ASSERT_TRUE(testing_support::GiveToOrdinaryUser(home_.path()));
  // Exit code 2 keeps a failed change of user apart from the logger's own exit code 1.
  EXPECT_EXIT(
      {
        testing_support::AsOrdinaryUser as_user;
        if (!as_user.ok()) ::_exit(2);
        logger::Logger("lost");
      },
      ::testing::ExitedWithCode(1),
      std::string("^") + kLogHeading + "open " + home_.LogPath() + ": permission denied\n$");
  EXPECT_EQ(home_.Log(), "earlier line\n");
}

TEST_F(LoggerDeathTest, FatalAfterTheFirstMessageLandsInTheLogOnly) {
  EXPECT_EXIT(
      {
        logger::Logger("[LOG] ok");
        // No new file handle can be had now; the sink from the first message is still open.
        rlimit none{};
        ::getrlimit(RLIMIT_NOFILE, &none);
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_NOFILE, &none);
        logger::Logger("lost");
      },
      ::testing::ExitedWithCode(1), "^$");
  std::string log = home_.Log();
  EXPECT_NE(log.find(" [LOG] ok\n"), std::string::npos);
  EXPECT_NE(log.find(" open " + home_.LogPath() + ": too many open files\n"), std::string::npos);
  EXPECT_EQ(log.find("lost"), std::string::npos);
}

// Opening a FIFO for writing waits for a reader; the log never does. A FIFO
// without one is a log that cannot be opened, while a link to a device that
// takes anything is a log like any other.
TEST_F(LoggerDeathTest, AFifoWithoutAReaderIsFatalAtOnceAndDevNullIsALog) {
  ASSERT_EQ(::mkfifo(home_.LogPath().c_str(), 0600), 0);
  EXPECT_EXIT(logger::Logger("lost"), ::testing::ExitedWithCode(1),
              std::string("^") + kLogHeading + "open " + home_.LogPath() + ": no such device or address\n$");

  ASSERT_EQ(std::remove(home_.LogPath().c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", home_.LogPath().c_str()), 0);
  // In a child, so that this process's log sink stays what the later tests
  // expect.
  EXPECT_EXIT(
      {
        const bool logged = logger::Logger("[LOG] into nothing") && logger::Logger("[LOG] and again");
        ::_exit(logged ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST_F(LoggerDeathTest, MissingHomeIsFatal) {
  // Set but empty counts as not defined.
  ScopedEnv env("HOME", "");
  EXPECT_EXIT(logger::Logger("x"), ::testing::ExitedWithCode(1), " \\$HOME is not defined\n$");
}

}  // namespace
