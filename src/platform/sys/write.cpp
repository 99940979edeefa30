#include "sys/write.hpp"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace sys {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // The poll's result is not needed: the next write shows whether there is room, at the
        // latest after 100 ms.
        pollfd wait{fd, POLLOUT, 0};
        ::poll(&wait, 1, 100);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

namespace {

// "/proc/self/fd/<fd>" without the allocating or locale-bound formatters,
// which a signal handler may not call.
void DescriptorPath(int fd, char (&path)[32]) {
  static constexpr char kPrefix[] = "/proc/self/fd/";
  std::size_t at = sizeof kPrefix - 1;
  for (std::size_t i = 0; i < at; ++i) path[i] = kPrefix[i];
  char digits[12];
  std::size_t count = 0;
  unsigned value = static_cast<unsigned>(fd);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) path[at++] = digits[--count];
  path[at] = '\0';
}

long long NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes to the non-blocking `fd` until all is out or `wait_ms` have passed.
bool WriteUntil(int fd, std::string_view bytes, int wait_ms) {
  const long long deadline = NowMs() + wait_ms;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd wait{fd, POLLOUT, 0};
    ::poll(&wait, 1, static_cast<int>(left));
  }
  return true;
}

}  // namespace

bool WriteWithoutBlocking(int fd, std::string_view bytes, int wait_ms) {
  if (bytes.empty()) return true;
  const int saved = errno;
  char path[32];
  DescriptorPath(fd, path);
  bool written = false;
  if (const int own = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); own >= 0) {
    written = WriteUntil(own, bytes, wait_ms);
    ::close(own);
  } else if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) {
    if ((flags & O_NONBLOCK) != 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) {
      written = WriteUntil(fd, bytes, wait_ms);
      ::fcntl(fd, F_SETFL, flags);
    }
  }
  errno = saved;
  return written;
}

void WriteStdout(std::string_view text) { WriteAll(STDOUT_FILENO, text); }

}  // namespace sys
