// Whole runs of vrek started in a hostile setting: under a file-size limit
// that the activity log has reached, and with a standard stream closed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/profile.hpp"
#include "support/process.hpp"
#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::ChildSetup;
using testing_support::Entries;
using testing_support::kLogHeading;
using testing_support::PtySession;
using testing_support::ReadFile;
using testing_support::TempHome;
using testing_support::TerminalGivenBack;
using testing_support::VrekArgv;
using testing_support::VrekEnv;

// Lowers the largest file the program may write to `bytes`: the soft limit,
// which is the one a write meets. The hard limit stays, so that the limit can
// be raised again once what it is for is over (a coverage build does, to
// write its counters).
ChildSetup FileSizeLimit(rlim_t bytes) {
  return [bytes] {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
}

// Grows the activity log to `bytes`, with the program running, so that only
// the room between them and the program's limit is left for its lines; the
// test's own process has no limit.
void FillLogTo(const TempHome& home, rlim_t bytes) {
  fs::resize_file(home.LogPath(), bytes);
  ASSERT_EQ(fs::file_size(home.LogPath()), bytes);
}

TEST(FileSizeLimitE2E, AnUnwritableLogLineDoesNotEndTheRun) {
  TempHome home;
  const testing_support::ProcessResult result =
      testing_support::RunVrek({"help"}, VrekEnv(home.path()), "", FileSizeLimit(0));
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(result.out, HasSubstr("Usage:\n  vrek [command]\n"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(fs::file_size(home.LogPath()), 0u) << "the start-up line is lost";
}

TEST(FileSizeLimitE2E, TheViewerRunsOnWithTheLogAtTheLimit) {
  constexpr rlim_t kLimit = 1 << 20;
  TempHome home;
  testing_support::WriteFile(home.HostsDir() + "/alpha", data::EncodeProfile({}));
  PtySession session(VrekArgv({"load"}), VrekEnv(home.path()), 24, 80, FileSizeLimit(kLimit));
  ASSERT_TRUE(session.WaitFor("q, esc: quit"));
  session.Send("\r");
  ASSERT_TRUE(session.WaitFor("q: Quit"));
  FillLogTo(home, kLimit);
  session.Send("a");  // logs a line
  session.Send("q");  // logs a line and leaves the viewer, then the chooser
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_TRUE(TerminalGivenBack(session));
  EXPECT_EQ(fs::file_size(home.LogPath()), kLimit);
}

TEST(FileSizeLimitE2E, SubmitUnderTheLimit) {
  constexpr rlim_t kLimit = 1024;
  struct Case {
    const char* name;
    std::string secret;
    rlim_t log_room;  // bytes the log may still take
    int status;
  } cases[] = {
      {"with the log full, its line is lost and the profile written", "s3cret", 0, 0},
      {"a profile past the limit takes the failed write, which is logged", std::string(kLimit, 's'), 512, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    PtySession session(VrekArgv({"add"}), VrekEnv(home.path()), 24, 80, FileSizeLimit(kLimit));
    ASSERT_TRUE(session.WaitFor("[ Submit ]"));
    FillLogTo(home, kLimit - c.log_room);
    const data::HostDetails profile{c.secret, "db1", "sales", "ann"};
    session.Send("prod\tdb1\tsales\tann\t" + c.secret + "\r");
    session.Send("\r");
    EXPECT_EQ(session.Wait(), c.status);
    EXPECT_TRUE(TerminalGivenBack(session));
    const std::string fp = home.HostsDir() + "/prod";
    if (c.status == 0) {
      EXPECT_EQ(ReadFile(fp), data::EncodeProfile(profile));
      EXPECT_EQ(Entries(home.HostsDir()), 1u);
      EXPECT_EQ(fs::file_size(home.LogPath()), kLimit);
    } else {
      EXPECT_EQ(Entries(home.HostsDir()), 0u) << "neither the profile nor its temporary file is left";
      EXPECT_THAT(home.Log().substr(kLimit - c.log_room),
                  ::testing::MatchesRegex("^" + kLogHeading + "\\[WROTE\\] configuration file:sales::db1\n" +
                                          kLogHeading + "error writing to file: write " + fp + ": file too large\n$"));
    }
  }
}

TEST(ClosedStreamE2E, TheLogNeverTakesAStandardStreamsPlace) {
  struct Case {
    int closed;
    std::vector<std::string> args;
    std::string message;  // written to the closed stream, which is /dev/null now
    int status;
  } cases[] = {
      {STDOUT_FILENO, {"add"}, "could not start program: ", 1},
      {STDERR_FILENO, {"help", "nothing"}, "Unknown help topic", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempHome home;
    const int closed = c.closed;
    const testing_support::ProcessResult result =
        testing_support::RunVrek(c.args, VrekEnv(home.path()), "", [closed] { ::close(closed); });
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_THAT(home.Log(), Not(HasSubstr(c.message)));
    EXPECT_THAT(home.Log(), ::testing::MatchesRegex(std::string("^") + kLogHeading + "\\[LOG\\] Using config file:" +
                                                    home.path() + "/\\.vrek\\.yaml\n$"));
  }
}

}  // namespace
