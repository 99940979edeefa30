#include "sys/linelog.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.hpp"
#include "sys/error.hpp"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Local time is what the heading shows, so pin the zone.
class LineLogTest : public ::testing::Test {
 protected:
  ScopedEnv tz_{"TZ", "UTC"};
  void SetUp() override { tzset(); }
};

TEST_F(LineLogTest, LineIsDateTimeSpaceTextNewline) {
  // 2021-03-07 14:05:09 UTC
  EXPECT_EQ(sys::FormatLogLine(1615125909, "[WROTE] configuration file:sales::db1"),
            "2021/03/07 14:05:09 [WROTE] configuration file:sales::db1\n");
  EXPECT_EQ(sys::FormatLogLine(1615125909, ""), "2021/03/07 14:05:09 \n");
  // Just after midnight the new date shows; early years are zero-padded to four digits.
  EXPECT_EQ(sys::FormatLogLine(1609459200, "x"), "2021/01/01 00:00:00 x\n");
  EXPECT_EQ(sys::FormatLogLine(-61000000000, "x").substr(0, 5), "0036/");
}

TEST_F(LineLogTest, MessageTextIsWrittenUnchanged) {
  TempDir dir;
  int fd = ::open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  ASSERT_GE(fd, 0);
  sys::SetLogSink(fd);
  sys::LogLine("a %s %d \xff line");
  sys::LogLine("second");
  std::string log = ReadFile(dir / "log");
  EXPECT_NE(log.find(" a %s %d \xff line\n"), std::string::npos);
  EXPECT_EQ(log.find("second"), log.size() - 7);
}

// A line the person at the terminal must see: on standard error as well when
// the sink is a file, once when the sink is standard error itself.
TEST_F(LineLogTest, AlsoOnStderrReachesBothOrStderrOnce) {
  TempDir dir;
  const std::string heading = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";
  EXPECT_EXIT(
      {
        const int fd = ::open((dir / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        sys::SetLogSink(fd);
        sys::LogLineAlsoOnStderr("restore terminal mode: input/output error");
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "^" + heading + "restore terminal mode: input/output error\n$");
  EXPECT_NE(ReadFile(dir / "log").find(" restore terminal mode: input/output error\n"), std::string::npos);
  EXPECT_EXIT(
      {
        sys::SetLogSink(STDERR_FILENO);
        sys::LogLineAlsoOnStderr("once");
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "^" + heading + "once\n$");
}

TEST(SysErrorTest, PathErrorUsesTheLowerCasedSystemReason) {
  EXPECT_EQ(sys::PathError("open", "/h/.vrek/logs/log", ENOENT), "open /h/.vrek/logs/log: no such file or directory");
  EXPECT_EQ(sys::PathError("read", "a//b", EISDIR), "read a//b: is a directory");
  EXPECT_EQ(sys::Reason(EACCES), "permission denied");
  EXPECT_EQ(sys::Reason(ENOSPC), "no space left on device");
}

}  // namespace
