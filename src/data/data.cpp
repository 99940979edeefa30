#include "data/data.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "logger/logger.hpp"
#include "sys/error.hpp"
#include "sys/home.hpp"
#include "sys/linelog.hpp"

namespace data {

std::vector<std::string> ReadHosts() {
  const std::string path = sys::HomeOrFatal() + "/.vrek/hosts";

  // Opened as a plain file first, so that a hosts path that exists but is no
  // directory is reported by the listing ("not a directory") rather than by
  // the open. O_NONBLOCK keeps a FIFO in its place from hanging the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    logger::Logger("failed opening directory: " + sys::PathError("open", path, errno));
    std::puts("failed to load hosts, failure was logged");
    sys::Fatal("invalid argument");
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    sys::Fatal("readdirent: " + sys::Reason(error));
  }

  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) {
        const int error = errno;
        ::closedir(dir);
        sys::Fatal("readdirent: " + sys::Reason(error));
      }
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace data
