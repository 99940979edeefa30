#include "sys/process_start.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "sys/write.hpp"

namespace {

bool OnDevNull(int fd) {
  struct stat null {};
  struct stat st {};
  return ::stat("/dev/null", &null) == 0 && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev;
}

// Puts one marker file on all three standard descriptors, closes `closed` of
// them and prepares the process. Ends with status 0 when each closed one is on
// /dev/null and each other one still on the marker; otherwise with status 1
// and the faults on standard error as the death test saw it.
[[noreturn]] void PrepareWithClosed(const std::vector<int>& closed) {
  const int report = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10);
  const int marker = ::memfd_create("marker", MFD_CLOEXEC);
  struct stat marked {};
  ::fstat(marker, &marked);
  for (int fd = 0; fd < 3; ++fd) ::dup2(marker, fd);
  for (int fd : closed) ::close(fd);

  std::string faults;
  if (!sys::PrepareProcess().ok()) faults += "preparing failed\n";
  for (int fd = 0; fd < 3; ++fd) {
    const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
      faults += "descriptor " + std::to_string(fd) + " is closed\n";
    } else if (was_closed && !OnDevNull(fd)) {
      faults += "descriptor " + std::to_string(fd) + " is not on /dev/null\n";
    } else if (!was_closed && (now.st_dev != marked.st_dev || now.st_ino != marked.st_ino)) {
      faults += "descriptor " + std::to_string(fd) + " was replaced\n";
    }
  }
  sys::WriteAll(report, faults);
  ::_exit(faults.empty() ? 0 : 1);
}

TEST(PrepareProcessDeathTest, OpensEachClosedStandardDescriptorOnDevNull) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    SCOPED_TRACE(::testing::PrintToString(closed));
    EXPECT_EXIT(PrepareWithClosed(closed), ::testing::ExitedWithCode(0), "^$");
  }
}

TEST(PrepareProcessDeathTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProcess) {
  testing_support::TempDir dir;
  const std::string path = dir / "file";
  EXPECT_EXIT(
      {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (!sys::PrepareProcess().ok()) ::_exit(2);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const bool too_large = ::write(fd, "x", 1) < 0 && errno == EFBIG;
        ::_exit(too_large ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
