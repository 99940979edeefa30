#include "cmd/to_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "data/profile.hpp"
#include "logger/logger.hpp"
#include "support/ordinary_user.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"
#include "sys/atomic_file.hpp"
#include "sys/process_start.hpp"
#include "sys/run.hpp"
#include "term/signals.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::EntryNames;
using testing_support::kLogHeading;
using testing_support::MakeDirs;
using testing_support::ModeOf;
using testing_support::ReadFile;
using testing_support::WriteFile;

const data::HostDetails kProfile{"s3cr&t", "db1", "sales", "ann"};

std::set<std::string> OpenDescriptors() {
  std::set<std::string> fds;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) fds.insert(entry.path().filename().string());
  return fds;
}

class ToFileTest : public testing_support::TempHomeTest {
 protected:
  void SetUp() override { old_mask_ = ::umask(022); }
  void TearDown() override {
    ::umask(old_mask_);
    sys::SetAtomicFileSeamsForTest({});
  }

  std::string Host(const std::string& name) const { return home_.HostsDir() + "/" + name; }

  mode_t old_mask_ = 0;
};

TEST_F(ToFileTest, WritesTheDocumentAndLogsNeitherSecretNorUser) {
  cmd::toFile(Host("prod"), kProfile);
  EXPECT_EQ(ReadFile(Host("prod")), data::EncodeProfile(kProfile));
  EXPECT_EQ(ModeOf(Host("prod")), 0600u);
  EXPECT_EQ(EntryNames(home_.HostsDir()), std::set<std::string>{"prod"});  // no temporary file left
  EXPECT_THAT(home_.Log(),
              ::testing::MatchesRegex(std::string("^") + kLogHeading + "\\[WROTE\\] configuration file:sales::db1\n$"));
}

TEST_F(ToFileTest, NewFileModeIsReducedByTheUmask) {
  ::umask(0266);
  cmd::toFile(Host("strict"), kProfile);
  EXPECT_EQ(ModeOf(Host("strict")), 0400u);
}

using ToFileDeathTest = ToFileTest;

// As on vfat, exFAT, CIFS without Unix extensions and many FUSE file
// systems: every hard link refused, and on some no no-replace rename either.
TEST_F(ToFileTest, SavesWhereTheFileSystemRefusesHardLinks) {
  struct Case {
    const char* what;
    bool named;
    bool no_replace_rename;
  } cases[] = {
      {"unnamed file, no links", false, true},
      {"named file, no links", true, true},
      {"no links and no no-replace rename", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string fp = Host(c.named ? "named" : c.no_replace_rename ? "unnamed" : "last-resort");
    sys::SetAtomicFileSeamsForTest(
        {c.named, nullptr,
         [&](sys::CommitStep step) {
           if (step == sys::CommitStep::kLinkUnnamed || step == sys::CommitStep::kLinkNamed) {
             return EPERM;
           }
           return step == sys::CommitStep::kRenameNoReplace && !c.no_replace_rename ? EINVAL : 0;
         },
         nullptr});
    cmd::toFile(fp, kProfile);
    EXPECT_EQ(ReadFile(fp), data::EncodeProfile(kProfile));
    EXPECT_EQ(ModeOf(fp), 0600u);
  }
  EXPECT_EQ(EntryNames(home_.HostsDir()), (std::set<std::string>{"named", "unnamed", "last-resort"}));
  EXPECT_THAT(home_.Log(), ::testing::Not(::testing::HasSubstr("error")));
}

// A log line, a profile write on each road and a helper that cannot be
// started each close every descriptor they open. The log holds one open
// descriptor, its file, as the sink of a fatal line; each line replaces it.
TEST_F(ToFileTest, LeavesNoDescriptorOpenAfterALogLineAWriteOrAFailedStart) {
  logger::Logger("the log's descriptor is open from here on");
  const std::set<std::string> before = OpenDescriptors();
  logger::Logger("a line");
  int written = 0;
  for (const bool named : {false, true}) {
    for (const bool links : {true, false}) {
      sys::SetAtomicFileSeamsForTest({named, nullptr,
                                      [&](sys::CommitStep step) {
                                        const bool link = step == sys::CommitStep::kLinkUnnamed ||
                                                          step == sys::CommitStep::kLinkNamed;
                                        return link && !links ? EPERM : 0;
                                      },
                                      nullptr});
      cmd::toFile(Host("p" + std::to_string(written++)), kProfile);
    }
  }
  EXPECT_EQ(sys::Capture({"vrek-test-no-such-program"}).start_error, ENOENT);
  EXPECT_EQ(sys::Capture({home_ / "missing"}).start_error, ENOENT);
  EXPECT_EQ(OpenDescriptors(), before);
}

// What the form and the rename dialog write to is a name found free: a file
// or a link there by then is left as it is, and the write fails.
TEST_F(ToFileDeathTest, AnythingAlreadyAtTheNameIsLeftAlone) {
  MakeDirs(home_ / "elsewhere");
  WriteFile(home_ / "elsewhere/real", "theirs");
  WriteFile(Host("prod"), "the old profile");
  fs::create_symlink(home_ / "elsewhere/real", Host("linked"));
  fs::create_symlink(home_ / "elsewhere/new", Host("dangling"));
  for (const std::string name : {"prod", "linked", "dangling"}) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(cmd::toFile(Host(name), kProfile), ::testing::ExitedWithCode(1), "^$");
    EXPECT_THAT(home_.Log(), ::testing::EndsWith(" unable to create file: " + Host(name) + "\n"));
  }
  EXPECT_EQ(ReadFile(Host("prod")), "the old profile");
  EXPECT_EQ(ReadFile(home_ / "elsewhere/real"), "theirs");
  EXPECT_TRUE(fs::is_symlink(Host("linked")) && fs::is_symlink(Host("dangling")));
  EXPECT_EQ(EntryNames(home_ / "elsewhere"), std::set<std::string>{"real"});
  EXPECT_EQ(EntryNames(home_.HostsDir()), (std::set<std::string>{"prod", "linked", "dangling"}));
}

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
  EXPECT_EQ(EntryNames(home_.HostsDir()), std::set<std::string>{"adir"});
}

TEST_F(ToFileDeathTest, ReadOnlyDirectoryKeepsTheOldProfile) {
  if (!testing_support::CanActAsOrdinaryUser()) GTEST_SKIP() << "running as root without a way to drop it";
  WriteFile(Host("old"), "old");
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
  EXPECT_EQ(ReadFile(Host("old")), "old");
  EXPECT_EQ(EntryNames(home_.HostsDir()), std::set<std::string>{"old"});
}

TEST_F(ToFileDeathTest, FailedWriteKeepsTheOldProfileAndRemovesTheTemporaryFile) {
  WriteFile(Host("old"), "old profile");
  const data::HostDetails big{std::string(100000, 's'), "db1", "sales", "ann"};
  EXPECT_EXIT(
      {
        // Started as vrek starts, so the write fails rather than the signal
        // killing the process; room for the log lines, not for the document.
        ASSERT_TRUE(sys::PrepareProcess());
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        cmd::toFile(Host("prod"), big);
      },
      ::testing::ExitedWithCode(1), "^$");
  EXPECT_EQ(ReadFile(Host("old")), "old profile");
  EXPECT_EQ(EntryNames(home_.HostsDir()), std::set<std::string>{"old"});
  EXPECT_THAT(home_.Log(), ::testing::EndsWith(" error writing to file: write " + Host("prod") + ": file too large\n"));
}

// Where the file system has no unnamed files the document is written under a
// hidden name first. A failure at any step ends the process at once, with no
// destructor run: the hidden name is gone all the same, and the old profile
// is as it was.
TEST_F(ToFileDeathTest, AFailedSaveUnderAHiddenNameLeavesNoTemporaryFile) {
  WriteFile(Host("old"), "old profile");
  struct Case {
    const char* what;
    std::map<sys::CommitStep, int> refused;
    bool taken;       // another writer's file appears before the commit
    bool too_large;   // the document passes the file-size limit
    std::string log;  // the fatal line's end
  } cases[] = {
      {"the link fails",
       {{sys::CommitStep::kLinkNamed, EIO}},
       false,
       false,
       "error writing to file: link " + Host("prod") + ": input/output error"},
      {"no links, the no-replace rename fails",
       {{sys::CommitStep::kLinkNamed, EPERM}, {sys::CommitStep::kRenameNoReplace, EXDEV}},
       false,
       false,
       "error writing to file: rename " + Host("prod") + ": invalid cross-device link"},
      {"no links, no no-replace rename, the last rename fails",
       {{sys::CommitStep::kLinkNamed, EPERM},
        {sys::CommitStep::kRenameNoReplace, EINVAL},
        {sys::CommitStep::kRename, EIO}},
       false,
       false,
       "error writing to file: rename " + Host("prod") + ": input/output error"},
      {"the name taken meanwhile", {}, true, false, "unable to create file: " + Host("prod")},
      {"the name taken meanwhile, no links",
       {{sys::CommitStep::kLinkNamed, EPERM}},
       true,
       false,
       "unable to create file: " + Host("prod")},
      {"the write fails", {}, false, true, "error writing to file: write " + Host("prod") + ": file too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const data::HostDetails document =
        c.too_large ? data::HostDetails{std::string(100000, 's'), "db1", "sales", "ann"} : kProfile;
    EXPECT_EXIT(
        {
          ASSERT_TRUE(sys::PrepareProcess());
          if (c.too_large) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
          }
          sys::SetAtomicFileSeamsForTest({true,
                                          [&] {
                                            if (c.taken) WriteFile(Host("prod"), "the other profile");
                                          },
                                          [&](sys::CommitStep step) {
                                            const auto refused = c.refused.find(step);
                                            return refused == c.refused.end() ? 0 : refused->second;
                                          },
                                          nullptr});
          cmd::toFile(Host("prod"), document);
        },
        ::testing::ExitedWithCode(1), "^$");
    EXPECT_THAT(home_.Log(), ::testing::EndsWith(" " + c.log + "\n"));
    const std::set<std::string> left = c.taken ? std::set<std::string>{"old", "prod"} : std::set<std::string>{"old"};
    EXPECT_EQ(EntryNames(home_.HostsDir()), left);
    EXPECT_EQ(ReadFile(Host("old")), "old profile");
    fs::remove(Host("prod"));
  }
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
          sys::SetAtomicFileSeamsForTest({false, [&] { WriteFile(fp, "the other profile"); }, nullptr, nullptr});
          cmd::toFile(fp, kProfile);
        },
        ::testing::ExitedWithCode(1), "^$");
    EXPECT_EQ(ReadFile(fp), "the other profile");
    EXPECT_THAT(home_.Log(), ::testing::EndsWith(" unable to create file: " + fp + "\n"));
  }
  EXPECT_EQ(EntryNames(home_.HostsDir()), (std::set<std::string>{"early", "late"}));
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
        sys::SetAtomicFileSeamsForTest(
            {named, hold, nullptr, nullptr});  // held with the document on disk, not yet in place
        cmd::toFile(Host("prod"), kProfile);
      });
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
      EXPECT_EQ(EntryNames(home_.HostsDir()), std::set<std::string>{});
    }
  }
}

}  // namespace
