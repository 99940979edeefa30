#include "cmd/to_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "data/profile.hpp"
#include "logger/logger.hpp"
#include "sys/error.hpp"
#include "sys/linelog.hpp"
#include "sys/write.hpp"

namespace cmd {

namespace {

// Symbolic links are followed at most this many times, as the kernel does.
constexpr int kMaxLinks = 40;

// The directory part of `path` with its slash; empty for a bare file name.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that writing to `path` would really change: `path` itself unless
// it is a symbolic link, else where the chain of links ends (which need not
// exist yet). nullopt for a loop or an unreadable link.
std::optional<std::string> FollowLinks(std::string path) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) return std::nullopt;
    if (target.front() == '/') {
      path = target;
    } else {
      // A relative link is resolved from the directory that holds the link.
      path = DirectoryOf(path) + target;
    }
  }
  errno = ELOOP;
  return std::nullopt;
}

// Ignores SIGXFSZ for one scope, so that a write past the file-size limit
// fails with EFBIG and can be cleaned up, instead of killing the process.
class IgnoreFileSizeSignal {
 public:
  IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &old_);
  }
  ~IgnoreFileSizeSignal() { ::sigaction(SIGXFSZ, &old_, nullptr); }
  IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
  IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

 private:
  struct sigaction old_ {};
};

// Removes the temporary file and ends the run with the write failure.
[[noreturn]] void FailWrite(const std::string& temp, int fd, std::string_view op, const std::string& fp, int error) {
  if (fd >= 0) ::close(fd);
  ::unlink(temp.c_str());
  sys::Fatal("error writing to file: " + sys::PathError(op, fp, error));
}

}  // namespace

// The document goes to a new file beside the target, which is renamed over
// the target only once it is complete and on disk. A failure at any step thus
// leaves the old profile whole, rather than empty or half written.
void toFile(const std::string& fp, const data::HostDetails& c) {
  logger::Logger("[WROTE] configuration file:" + c.DatabaseName + "::" + c.Hostname);
  const std::string unable = "unable to create file: " + fp;

  const std::optional<std::string> target = FollowLinks(fp);
  if (!target || target->empty() || target->back() == '/') sys::Fatal(unable);

  // An existing target must be one this process may write, as an in-place
  // write would need; its permission bits go over to the new file.
  std::optional<mode_t> keep_mode;
  const int existing = ::open(target->c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (existing >= 0) {
    struct stat st {};
    const bool known = ::fstat(existing, &st) == 0;
    ::close(existing);
    if (!known || !S_ISREG(st.st_mode)) sys::Fatal(unable);
    keep_mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    sys::Fatal(unable);
  }

  const std::string dir = DirectoryOf(*target);
  std::string temp = dir + ".vrek-write-XXXXXX";
  // mkostemp creates the file with mode 0600 less the umask.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) sys::Fatal(unable);

  const std::string document = data::EncodeProfile(c);
  {
    IgnoreFileSizeSignal no_sigxfsz;
    if (!sys::WriteAll(fd, document)) FailWrite(temp, fd, "write", fp, errno);
  }
  if (keep_mode && ::fchmod(fd, *keep_mode) != 0) FailWrite(temp, fd, "write", fp, errno);
  if (::fsync(fd) != 0) FailWrite(temp, fd, "write", fp, errno);
  if (::close(fd) != 0) FailWrite(temp, -1, "close", fp, errno);
  if (::rename(temp.c_str(), target->c_str()) != 0) FailWrite(temp, -1, "rename", fp, errno);

  // Make the rename itself durable; the profile is already in place, so a
  // failure here has nothing left to undo.
  const int dir_fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

}  // namespace cmd
