/*
 * Runs real programs through sys::Capture and checks how the result tells apart the ways a run can
 * end. A start error means the program never ran, complete means its output was read to the end,
 * and status is a raw wait status for the W macros.
 */
#include "sys/run.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

namespace {

TEST(CaptureTest, CollectsStandardOutputOnlyAndTheEnd) {
  sys::Captured run = sys::Capture({"sh", "-c", "printf out; printf err >&2; read line; exit 3"});
  EXPECT_EQ(run.start_error, 0);
  EXPECT_TRUE(run.complete);
  EXPECT_EQ(run.wait_error, 0);
  EXPECT_EQ(run.out, "out");
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 3);
}

TEST(CaptureTest, TellsAProgramThatIsNotFound) {
  sys::Captured run = sys::Capture({"vrek-no-such-program"});
  EXPECT_EQ(run.start_error, ENOENT);
  EXPECT_FALSE(run.complete);
  EXPECT_EQ(run.out, "");
}

TEST(CaptureTest, KeepsAtMostTheGivenBytes) {
  // Output past the tenth byte is dropped, yet the run still counts as complete.
  sys::Captured run = sys::Capture({"sh", "-c", "head -c 100000 /dev/zero"}, std::nullopt, 10);
  EXPECT_TRUE(run.complete);
  EXPECT_EQ(run.out, std::string(10, '\0'));
}

TEST(CaptureTest, KillsAProgramWhoseOutputDoesNotEndInTime) {
  // With exec, sleep takes the place of the shell, so the process that gets killed is the one
  // holding the output open.
  sys::Captured run = sys::Capture({"sh", "-c", "printf early; exec sleep 30"}, std::chrono::milliseconds(100));
  EXPECT_EQ(run.start_error, 0);
  EXPECT_FALSE(run.complete);
  EXPECT_EQ(run.out, "early");
  ASSERT_TRUE(WIFSIGNALED(run.status));
  EXPECT_EQ(WTERMSIG(run.status), SIGKILL);
}

TEST(CaptureTest, TheProgramTakesTheFileSizeSignalAsUsual) {
  // An ignored signal stays ignored across exec, so without a reset before the start, cat would
  // inherit this setting.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
  sys::Captured run = sys::Capture({"cat", "/proc/self/status"});
  ::sigaction(SIGXFSZ, &old, nullptr);
  // "SigIgn:\t<hex mask>", bit n - 1 for signal n.
  const std::size_t at = run.out.find("SigIgn:\t");
  ASSERT_NE(at, std::string::npos) << run.out;
  const unsigned long long ignored = std::stoull(run.out.substr(at + 8), nullptr, 16);
  EXPECT_EQ(ignored & (1ULL << (SIGXFSZ - 1)), 0u);
}

}  // namespace
