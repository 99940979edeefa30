#include "cmd/to_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "data/profile.hpp"
#include "support/ordinary_user.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"
#include "sys/fs.hpp"
#include "sys/process_start.hpp"
#include "term/signals.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::kLogHeading;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::WriteFile;

const data::HostDetails kProfile{"s3cr&t", "db1", "sales", "ann"};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class ToFileTest : public testing_support::TempHomeTest {
 protected:
  void SetUp() override { old_mask_ = ::umask(022); }
  void TearDown() override { ::umask(old_mask_); }

  std::string Host(const std::string& name) const { return home_.HostsDir() + "/" + name; }

  mode_t old_mask_ = 0;
};

TEST_F(ToFileTest, WritesTheDocumentAndLogsNeitherSecretNorUser) {
  cmd::toFile(Host("prod"), kProfile);
  EXPECT_EQ(ReadFile(Host("prod")), data::EncodeProfile(kProfile));
  EXPECT_EQ(ModeOf(Host("prod")), 0600u);
  EXPECT_EQ(Names(home_.HostsDir()), std::set<std::string>{"prod"});  // no temporary file left
  EXPECT_THAT(home_.Log(),
              ::testing::MatchesRegex(std::string("^") + kLogHeading + "\\[WROTE\\] configuration file:sales::db1\n$"));
}

TEST_F(ToFileTest, NewFileModeIsReducedByTheUmask) {
  ::umask(0266);
  cmd::toFile(Host("strict"), kProfile);
  EXPECT_EQ(ModeOf(Host("strict")), 0400u);
}

TEST_F(ToFileTest, ReplacesAnExistingFileWholeAndKeepsItsMode) {
  WriteFile(Host("prod"), std::string(5000, 'x'));
  ::chmod(Host("prod").c_str(), 0640);
  cmd::toFile(Host("prod"), data::HostDetails{});
  EXPECT_EQ(ReadFile(Host("prod")).size(), 72u);
  EXPECT_EQ(ModeOf(Host("prod")), 0640u);
  EXPECT_EQ(Names(home_.HostsDir()), std::set<std::string>{"prod"});
}

TEST_F(ToFileTest, WritesThroughASymbolicLink) {
  MakeDirs(home_ / "elsewhere");
  WriteFile(home_ / "elsewhere/real", "old");
  ::chmod((home_ / "elsewhere/real").c_str(), 0604);
  fs::create_symlink("../../elsewhere/real", Host("linked"));  // relative to the link's directory
  cmd::toFile(Host("linked"), kProfile);
  EXPECT_TRUE(fs::is_symlink(Host("linked")));
  EXPECT_EQ(ReadFile(home_ / "elsewhere/real"), data::EncodeProfile(kProfile));
  EXPECT_EQ(ModeOf(home_ / "elsewhere/real"), 0604u);
  EXPECT_EQ(Names(home_ / "elsewhere"), std::set<std::string>{"real"});

  // A link to a file that does not exist yet creates that file.
  fs::create_symlink(home_ / "elsewhere/new", Host("dangling"));
  cmd::toFile(Host("dangling"), kProfile);
  EXPECT_TRUE(fs::is_symlink(Host("dangling")));
  EXPECT_EQ(ReadFile(home_ / "elsewhere/new"), data::EncodeProfile(kProfile));
  EXPECT_EQ(ModeOf(home_ / "elsewhere/new"), 0600u);
}

using ToFileDeathTest = ToFileTest;

TEST_F(ToFileDeathTest, MissingDirectoryIsFatalAfterTheLogLine) {
  const std::string fp = home_ / ".vrek/nowhere/prod";
  EXPECT_EXIT(cmd::toFile(fp, kProfile), ::testing::ExitedWithCode(1), "^$");
  EXPECT_THAT(home_.Log(),
              ::testing::MatchesRegex(std::string("^") + kLogHeading + "\\[WROTE\\] configuration file:sales::db1\n" +
                                      kLogHeading + "unable to create file: " + fp + "\n$"));
}

TEST_F(ToFileDeathTest, DirectoryAsTargetIsLeftAlone) {
  MakeDirs(Host("adir"));
  EXPECT_EXIT(cmd::toFile(Host("adir"), kProfile), ::testing::ExitedWithCode(1), "^$");
  EXPECT_THAT(home_.Log(), ::testing::EndsWith(" unable to create file: " + Host("adir") + "\n"));
  EXPECT_TRUE(fs::is_directory(Host("adir")));
  EXPECT_EQ(Names(home_.HostsDir()), std::set<std::string>{"adir"});
}

TEST_F(ToFileDeathTest, ReadOnlyDirectoryKeepsTheOldProfile) {
  if (!testing_support::CanActAsOrdinaryUser()) GTEST_SKIP() << "running as root without a way to drop it";
  WriteFile(Host("prod"), "old");
  ASSERT_TRUE(testing_support::GiveToOrdinaryUser(home_.path()));
  ::chmod(home_.HostsDir().c_str(), 0555);
  EXPECT_EXIT(
      {
        testing_support::AsOrdinaryUser as_user;
        if (!as_user.ok()) ::_exit(2);
        cmd::toFile(Host("prod"), kProfile);
      },
      ::testing::ExitedWithCode(1), "^$");
  ::chmod(home_.HostsDir().c_str(), 0755);
  EXPECT_THAT(home_.Log(), ::testing::EndsWith(" unable to create file: " + Host("prod") + "\n"));
  EXPECT_EQ(ReadFile(Host("prod")), "old");
  EXPECT_EQ(Names(home_.HostsDir()), std::set<std::string>{"prod"});
}

TEST_F(ToFileDeathTest, FailedWriteKeepsTheOldProfileAndRemovesTheTemporaryFile) {
  WriteFile(Host("prod"), "old profile");
  const data::HostDetails big{std::string(100000, 's'), "db1", "sales", "ann"};
  EXPECT_EXIT(
      {
        // Started as vrek starts, so the write fails rather than the signal
        // killing the process; room for the log lines, not for the document.
        ASSERT_TRUE(sys::PrepareProcess());
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        cmd::toFile(Host("prod"), big);
      },
      ::testing::ExitedWithCode(1), "^$");
  EXPECT_EQ(ReadFile(Host("prod")), "old profile");
  EXPECT_EQ(Names(home_.HostsDir()), std::set<std::string>{"prod"});
  EXPECT_THAT(home_.Log(), ::testing::EndsWith(" error writing to file: write " + Host("prod") + ": file too large\n"));
}

// A new profile's name, found free, taken by another writer before the
// write starts or while it runs.
TEST_F(ToFileDeathTest, ANameTakenByAnotherWriterMeanwhileFailsAndIsLeftToIt) {
  for (bool before : {true, false}) {
    SCOPED_TRACE(before ? "taken before the write" : "taken during the write");
    const std::string fp = Host(before ? "early" : "late");
    EXPECT_EXIT(
        {
          if (before) WriteFile(fp, "the other profile");
          sys::SetAtomicFileSeamsForTest({false, [&] { WriteFile(fp, "the other profile"); }});
          cmd::toFile(fp, kProfile, sys::Existing::kRefuse);
        },
        ::testing::ExitedWithCode(1), "^$");
    EXPECT_EQ(ReadFile(fp), "the other profile");
    EXPECT_THAT(home_.Log(), ::testing::EndsWith(" unable to create file: " + fp + "\n"));
  }
  EXPECT_EQ(Names(home_.HostsDir()), (std::set<std::string>{"early", "late"}));
}

// A screen's handler of an ending signal removes the named temporary file of
// a write it cuts short; the unnamed one never has a name to leave. Beside
// SIGTERM, signals that once left it behind: a CPU-time limit, a user's
// signal, an abort (one that dumps core: none is made here).
TEST_F(ToFileTest, ASignalThatEndsTheRunMidWriteLeavesNoTemporaryName) {
  for (int sig : {SIGTERM, SIGXCPU, SIGUSR1, SIGABRT}) {
    for (bool named : {false, true}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") + " temporary file, signal " + std::to_string(sig));
      const int status = testing_support::SignalWhenHeld(sig, [&](const std::function<void()>& hold) {
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        term::InstallSignalHandlers();
        sys::SetAtomicFileSeamsForTest({named, hold});  // held with the document on disk, not yet in place
        cmd::toFile(Host("prod"), kProfile);
      });
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
      EXPECT_EQ(Names(home_.HostsDir()), std::set<std::string>{});
    }
  }
}

}  // namespace
