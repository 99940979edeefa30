#include "sys/process_start.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "sys/error.hpp"

namespace sys {
namespace {

constexpr const char* kNull = "/dev/null";

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool IsClosed(int fd) { return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

Status PrepareProcess() {
  IgnoreFileSizeSignal();
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (!IsClosed(fd)) continue;
    // The descriptors below `fd` are open by now, so the lowest free number,
    // which open takes, is `fd` itself. Left open across exec, as a standard
    // stream is.
    if (::open(kNull, O_RDWR) < 0) return PathFailure("open", kNull, errno);
  }
  return {};
}

}  // namespace sys
