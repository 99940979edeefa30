/*
 * Thin wrappers over POSIX file calls that turn a failed call's errno into a Result or Status
 * error naming the operation. Paths are checked, directories made and files opened by free
 * functions, which keep no state between calls. A directory listing takes two steps: Open holds a
 * descriptor, and Names hands it to a directory stream, so one Directory gives its names once.
 */
#include "sys/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sys/error.hpp"

namespace sys {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Result<bool> Exists(const std::string& path, Links links) {
  struct stat st {};
  const int result = links == Links::kFollow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (result == 0) return true;
  // Only ENOENT means absent; a path that runs through a plain file (ENOTDIR) is an error. A
  // dangling link is absent under kFollow but present under lstat.
  if (errno == ENOENT) return false;
  return PathFailure("stat", path, errno);
}

Status MakeDirectory(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) != 0) return PathFailure("mkdir", path, errno);
  return {};
}

Status MakeDirectories(const std::string& path, mode_t mode) {
  if (IsDirectory(path)) return {};
  for (std::size_t i = 1; i <= path.size(); ++i) {
    // Stops only at the end of a component: "/x//y" tries "/x", then "/x//y", never "/" alone.
    if (i < path.size() && (path[i] != '/' || path[i - 1] == '/')) continue;
    const std::string prefix = path.substr(0, i);
    struct stat st {};
    if (::stat(prefix.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      return PathFailure("mkdir", prefix, ENOTDIR);
    }
    // Another process may make the same directory at the same moment.
    if (::mkdir(prefix.c_str(), mode) != 0 && !(errno == EEXIST && IsDirectory(prefix))) {
      return PathFailure("mkdir", prefix, errno);
    }
  }
  return {};
}

Result<int> OpenForAppend(const std::string& path, mode_t mode) {
  // Opened without waiting: a FIFO with no reader fails at once (ENXIO), as
  // does anything else whose opening would wait; the writes then block again
  // as a file's do.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) return PathFailure("open", path, errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // close may overwrite errno, so the reason is kept first.
    const int error = errno;
    ::close(fd);
    return PathFailure("open", path, error);
  }
  return fd;
}

Result<Directory> Directory::Open(const std::string& path) {
  // Without O_DIRECTORY a plain file opens here too, and is refused by fdopendir in Names.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return PathFailure("open", path, errno);
  return Directory(fd);
}

Directory::Directory(Directory&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

Directory::~Directory() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::vector<std::string>> Directory::Names() {
  DIR* dir = ::fdopendir(fd_);
  if (dir == nullptr) return Error{"readdirent: " + Reason(errno), errno};
  fd_ = -1;  // closedir closes it now
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on failure; only a changed errno tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return Error{"readdirent: " + Reason(error), error};
  return names;
}

}  // namespace sys
