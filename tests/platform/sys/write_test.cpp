#include "sys/write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

// A full non-blocking pipe makes write() fail with EAGAIN: the writer must
// wait for room instead of dropping the rest.
TEST(WriteAllTest, WaitsOnAFullNonBlockingPipeUntilEverythingIsWritten) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  const std::string bytes(1 << 20, 'x');  // far more than a pipe holds

  std::string received;
  std::thread reader([&] {
    char buffer[8192];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<size_t>(n));
  });
  EXPECT_TRUE(sys::WriteAll(fds[1], bytes));
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  EXPECT_EQ(received.size(), bytes.size());
  EXPECT_EQ(received, bytes);
}

TEST(WriteAllTest, ReportsAFailureWithItsErrno) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  errno = 0;
  EXPECT_FALSE(sys::WriteAll(fds[0], "text"));  // the read end takes no bytes
  EXPECT_EQ(errno, EBADF);
  EXPECT_TRUE(sys::WriteAll(fds[1], ""));  // nothing to write is no failure
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
