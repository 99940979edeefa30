/*
 * Loops over write until nothing is left, dropping from the front of the view what each call took.
 */
#include "sys/write.hpp"

#include <poll.h>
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

void WriteStdout(std::string_view text) { WriteAll(STDOUT_FILENO, text); }

}  // namespace sys
