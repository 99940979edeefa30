#include "sys/fs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "sys/error.hpp"
#include "sys/write.hpp"

namespace sys {
namespace {

// Symbolic links are followed at most this many times, as the kernel does.
constexpr int kMaxLinks = 40;

// Attempts at a free temporary name before giving up.
constexpr int kNameAttempts = 100;

AtomicFileSeams& Seams() {
  static AtomicFileSeams seams;
  return seams;
}

// The temporary name to remove if a signal ends the process, in fixed storage
// so that the handler needs no allocation: the directory's descriptor, -1
// when there is nothing to remove, and the name within it.
std::atomic<int> g_temporary_dir{-1};
char g_temporary_name[64];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

void ExpectTemporary(int dir_fd, const std::string& name) {
  std::memcpy(g_temporary_name, name.c_str(), name.size() + 1);
  g_temporary_dir.store(dir_fd);
}

void ForgetTemporary() { g_temporary_dir.store(-1); }

// A hidden name that no other writer is likely to choose at the same time.
std::string TemporaryName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[12];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Unique enough within the process; O_EXCL and the retries do the rest.
    static std::atomic<unsigned> counter{0};
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + counter.fetch_add(1) * 40503u;
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(seed >> (i % 4 * 8));
  }
  std::string name = ".vrek-write-";
  for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// Makes an entry under a fresh hidden name in `dir_fd` with `make(name)`,
// which returns whether it succeeded and leaves errno set when not; a name
// someone else holds (EEXIST) is tried again under another. The name is known
// to the signal handlers before the entry exists, so that no moment is left in
// which it is there and they don't know it. The name, or the failing errno.
template <typename Make>
Result<std::string> UnderHiddenName(int dir_fd, Make make) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName();
    ExpectTemporary(dir_fd, name);
    if (make(name)) return name;
    const int error = errno;
    ForgetTemporary();
    if (error != EEXIST) return Error{Reason(error), error};
  }
  return Error{Reason(EEXIST), EEXIST};
}

// The directory part of `path` with its slash; empty for a bare file name.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The file that writing to `path` would really change: `path` itself unless
// it is a symbolic link, else where the chain of links ends (which need not
// exist yet). "open <path>: <reason>" for a loop or an unreadable link.
Result<std::string> FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n < 0) return PathFailure("open", path, errno);
    // A link that grew between lstat and readlink, or an empty one, is no
    // target to write to.
    if (n == 0 || static_cast<std::size_t>(n) >= target.size()) return PathFailure("open", path, ENOENT);
    target.resize(static_cast<std::size_t>(n));
    // A relative link is resolved from the directory that holds the link.
    at = target.front() == '/' ? target : DirectoryOf(at) + target;
  }
  return PathFailure("open", path, ELOOP);
}

}  // namespace

Result<bool> Exists(const std::string& path, Links links) {
  struct stat st {};
  const int result = links == Links::kFollow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (result == 0) return true;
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
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) return PathFailure("open", path, errno);
  return fd;
}

Result<Directory> Directory::Open(const std::string& path) {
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

Result<AtomicFile> AtomicFile::Create(const std::string& path, Existing existing_file) {
  AtomicFile file;
  file.path_ = path;
  if (existing_file == Existing::kRefuse) {
    // Nothing may be there, not even a link to follow; the link at the end
    // refuses whatever appears there meanwhile.
    const Result<bool> taken = Exists(path, Links::kDontFollow);
    if (!taken) return PathFailure("open", path, taken.error_code());
    if (*taken) return PathFailure("open", path, EEXIST);
    file.target_ = path;
  } else {
    Result<std::string> target = FollowLinks(path);
    if (!target) return target.failure();
    file.target_ = std::move(*target);
  }
  if (file.target_.empty() || file.target_.back() == '/') return PathFailure("open", path, EISDIR);

  // An existing target must be one this process may write, as an in-place
  // write would need; its permission bits go over to the new content.
  const int existing = ::open(file.target_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (existing >= 0) {
    struct stat st {};
    const bool known = ::fstat(existing, &st) == 0;
    ::close(existing);
    if (!known || !S_ISREG(st.st_mode)) return Error{"open " + path + ": not a regular file"};
    file.replaces_ = true;
    file.mode_ = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return PathFailure("open", path, errno);
  }

  file.dir_ = DirectoryOf(file.target_);
  file.dir_fd_ = ::open(file.dir_.empty() ? "." : file.dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file.dir_fd_ < 0) return PathFailure("open", path, errno);

  // An unnamed file is never seen by readers of the directory and leaves
  // nothing behind whatever ends the process. Linking it needs /proc.
  if (!Seams().named_temporary && ::access("/proc/self/fd", X_OK) == 0) {
    file.fd_ = ::openat(file.dir_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file.fd_ >= 0) return file;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return PathFailure("open", path, errno);
  }
  Result<std::string> named = UnderHiddenName(file.dir_fd_, [&](const std::string& name) {
    file.fd_ = ::openat(file.dir_fd_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    return file.fd_ >= 0;
  });
  if (!named) return PathFailure("open", path, named.error_code());
  file.temp_ = *std::move(named);
  return file;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      dir_(std::move(other.dir_)),
      temp_(std::move(other.temp_)),
      fd_(other.fd_),
      dir_fd_(other.dir_fd_),
      replaces_(other.replaces_),
      mode_(other.mode_) {
  other.temp_.clear();
  other.fd_ = -1;
  other.dir_fd_ = -1;
}

AtomicFile::~AtomicFile() {
  Discard();
  if (dir_fd_ >= 0) ::close(dir_fd_);
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    ::unlinkat(dir_fd_, temp_.c_str(), 0);
    ForgetTemporary();
    temp_.clear();
  }
}

Status AtomicFile::Fail(std::string_view op, int errnum) {
  Discard();
  return PathFailure(op, path_, errnum);
}

Status AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) return PathFailure("write", path_, EBADF);
  // A write past the file-size limit fails with EFBIG (the process ignores
  // SIGXFSZ from its start), so the new content is thrown away cleanly.
  if (!WriteAll(fd_, bytes)) return Fail("write", errno);
  return {};
}

Status AtomicFile::Commit() {
  if (fd_ < 0) return PathFailure("write", path_, EBADF);
  if (replaces_ && ::fchmod(fd_, mode_) != 0) return Fail("write", errno);
  if (::fsync(fd_) != 0) return Fail("write", errno);
  if (Seams().before_commit) Seams().before_commit();
  if (Status linked = Link(); !linked) return linked;
  // Make the new name itself durable; the content is already in place, so a
  // failure here has nothing left to undo.
  ::fsync(dir_fd_);
  return {};
}

// Gives the written content the target's name: a new name only while it is
// still free (a link fails rather than replace), an existing file by rename.
Status AtomicFile::Link() {
  const std::string name = target_.substr(dir_.size());
  if (temp_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (!replaces_) {
      if (::linkat(AT_FDCWD, self.c_str(), dir_fd_, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return Fail("link", errno);
      if (::close(std::exchange(fd_, -1)) != 0) {
        const int error = errno;
        ::unlinkat(dir_fd_, name.c_str(), 0);
        return Fail("close", error);
      }
      return {};
    }
    // No link can replace a file, so the content gets a hidden name first,
    // for the one rename below.
    Result<std::string> hidden = UnderHiddenName(dir_fd_, [&](const std::string& name) {
      return ::linkat(AT_FDCWD, self.c_str(), dir_fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    if (!hidden) return Fail("link", hidden.error_code());
    temp_ = *std::move(hidden);
  }
  if (::close(std::exchange(fd_, -1)) != 0) return Fail("close", errno);
  if (replaces_) {
    if (::renameat(dir_fd_, temp_.c_str(), dir_fd_, name.c_str()) != 0) return Fail("rename", errno);
  } else if (::linkat(dir_fd_, temp_.c_str(), dir_fd_, name.c_str(), 0) != 0) {
    return Fail("link", errno);
  } else {
    ::unlinkat(dir_fd_, temp_.c_str(), 0);
  }
  ForgetTemporary();
  temp_.clear();
  return {};
}

void RemoveTemporaryOnSignal() {
  const int dir = g_temporary_dir.load();
  if (dir >= 0) ::unlinkat(dir, g_temporary_name, 0);
}

void SetAtomicFileSeamsForTest(AtomicFileSeams seams) { Seams() = std::move(seams); }

}  // namespace sys
