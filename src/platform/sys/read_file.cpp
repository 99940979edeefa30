#include "sys/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "sys/error.hpp"

namespace sys {
namespace {

// Closes the descriptor whichever way the read ends.
class Closer {
 public:
  explicit Closer(int fd) : fd_(fd) {}
  ~Closer() { ::close(fd_); }
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;

 private:
  int fd_;
};

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes) {
  // Opened without blocking, so that a named pipe never holds the program in
  // open(); the kind is then checked on the opened descriptor itself, so that
  // nothing can be swapped in between the check and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return PathFailure("open", path, errno);
  Closer closer(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return PathFailure("read", path, errno);
  if (S_ISDIR(st.st_mode)) return PathFailure("read", path, EISDIR);
  if (!S_ISREG(st.st_mode)) return Error{"read " + path + ": not a regular file"};
  const Error too_large{"read " + path + ": file too large", EFBIG};
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) return too_large;

  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return PathFailure("read", path, errno);
    }
    // The file may have grown since fstat: the bound holds for what is read.
    if (static_cast<std::size_t>(n) > max_bytes - content.size()) return too_large;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

}  // namespace sys
