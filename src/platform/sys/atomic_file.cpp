#include "sys/atomic_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "sys/error.hpp"
#include "sys/fs.hpp"
#include "sys/process_end.hpp"
#include "sys/write.hpp"

namespace sys {
namespace {

// Attempts at a free temporary name before giving up.
constexpr int kNameAttempts = 100;

// Random letters after the prefix of a hidden name.
constexpr std::size_t kSuffixLength = 12;

AtomicFileSeams& Seams() {
  static AtomicFileSeams seams;
  return seams;
}

// The temporary name to remove if a signal ends the process, in fixed storage
// so that the handler needs no allocation: the directory's descriptor, -1
// when there is nothing to remove, and the name within it.
std::atomic<int> g_temporary_dir{-1};
char g_temporary_name[AtomicFile::kMaxPrefix + kSuffixLength + 1];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

void ExpectTemporary(int dir_fd, const std::string& name) {
  // The handlers of the ending signals learn of the name through the
  // process's end, once, before the first name they may have to remove.
  [[maybe_unused]] static const bool registered = AddSignalCleanup(RemoveTemporaryOnSignal);
  std::memcpy(g_temporary_name, name.c_str(), name.size() + 1);
  g_temporary_dir.store(dir_fd);
}

void ForgetTemporary() { g_temporary_dir.store(-1); }

std::string RandomSuffix() {
  if (Seams().name_suffix) return Seams().name_suffix().substr(0, kSuffixLength);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[kSuffixLength];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Unique enough within the process; O_EXCL and the retries do the rest.
    static std::atomic<unsigned> counter{0};
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + counter.fetch_add(1) * 40503u;
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(seed >> (i % 4 * 8));
  }
  std::string suffix;
  for (unsigned char byte : random) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// Creates a new file for writing under a fresh hidden name in `dir_fd`, open
// in `*fd`; a name someone else holds (EEXIST) is tried again under another.
// The name is known to the signal handlers before the file exists, so that no
// moment is left in which it is there and they don't know it. The name, or
// the failing errno.
Result<std::string> CreateHidden(int dir_fd, const std::string& prefix, int* fd) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = prefix + RandomSuffix();
    ExpectTemporary(dir_fd, name);
    *fd = ::openat(dir_fd, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (*fd >= 0) return name;
    const int error = errno;
    ForgetTemporary();
    if (error != EEXIST) return Error{Reason(error), error};
  }
  return Error{Reason(EEXIST), EEXIST};
}

// Runs one commit step, `call` returning 0 or -1 with errno set, unless the
// test seam fails it: 0 or the step's error number.
template <typename Call>
int Step(CommitStep step, Call call) {
  if (Seams().fail) {
    if (const int injected = Seams().fail(step); injected != 0) return injected;
  }
  return call() == 0 ? 0 : errno;
}

// A link refused because this file system has no hard links (vfat, exFAT,
// CIFS without Unix extensions, many FUSE file systems), not because of the
// name or the permissions.
bool NoHardLinks(int errnum) { return errnum == EPERM || errnum == EOPNOTSUPP || errnum == ENOSYS; }

// A rename refused because the kernel or the file system knows no
// RENAME_NOREPLACE.
bool NoNoReplaceRename(int errnum) { return errnum == EINVAL || errnum == EOPNOTSUPP || errnum == ENOSYS; }

// Copies the whole content of `from` to the end of `to`.
bool CopyAll(int from, int to) {
  char buffer[16384];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
    at += n;
  }
}

}  // namespace

Result<AtomicFile> AtomicFile::Create(const std::string& path, std::string_view hidden_prefix) {
  if (hidden_prefix.size() > kMaxPrefix || hidden_prefix.find('/') != std::string_view::npos) {
    return PathFailure("open", path, EINVAL);
  }
  // Nothing may be there, not even a link to follow; the commit refuses
  // whatever appears there meanwhile.
  const Result<bool> taken = Exists(path, Links::kDontFollow);
  if (!taken) return PathFailure("open", path, taken.error_code());
  if (*taken) return PathFailure("open", path, EEXIST);

  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  AtomicFile file;
  file.path_ = path;
  file.name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  file.prefix_ = hidden_prefix;
  if (file.name_.empty()) return PathFailure("open", path, EISDIR);

  file.dir_fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file.dir_fd_ < 0) return PathFailure("open", path, errno);

  // An unnamed file is never seen by readers of the directory and leaves
  // nothing behind whatever ends the process. Linking it needs /proc; it is
  // opened for reading too, so that its content can be copied to a named
  // file where the link is refused.
  if (!Seams().named_temporary && ::access("/proc/self/fd", X_OK) == 0) {
    file.fd_ = ::openat(file.dir_fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file.fd_ >= 0) return file;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return PathFailure("open", path, errno);
  }
  Result<std::string> named = CreateHidden(file.dir_fd_, file.prefix_, &file.fd_);
  if (!named) return PathFailure("open", path, named.error_code());
  file.temp_ = *std::move(named);
  return file;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : path_(std::move(other.path_)),
      name_(std::move(other.name_)),
      prefix_(std::move(other.prefix_)),
      temp_(std::move(other.temp_)),
      fd_(other.fd_),
      dir_fd_(other.dir_fd_) {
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
  if (::fsync(fd_) != 0) return Fail("write", errno);
  if (Seams().before_commit) Seams().before_commit();
  if (Status placed = Place(); !placed) return placed;
  // Make the new name itself durable; the content is already in place, so a
  // failure here has nothing left to undo.
  ::fsync(dir_fd_);
  return {};
}

// Gives the written content the target's name, only while it is still free.
Status AtomicFile::Place() {
  if (temp_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const int linked = Step(CommitStep::kLinkUnnamed, [&] {
      return ::linkat(AT_FDCWD, self.c_str(), dir_fd_, name_.c_str(), AT_SYMLINK_FOLLOW);
    });
    if (linked == 0) {
      if (::close(std::exchange(fd_, -1)) != 0) {
        const int error = errno;
        ::unlinkat(dir_fd_, name_.c_str(), 0);
        return Fail("close", error);
      }
      return {};
    }
    if (!NoHardLinks(linked)) return Fail("link", linked);
    if (Status named = NameTheUnnamed(); !named) return named;
  }
  return PlaceNamed();
}

// An unnamed file that may not be linked can get no name at all: its content
// goes over to a named temporary file, on disk before it is put in place.
Status AtomicFile::NameTheUnnamed() {
  int named_fd = -1;
  Result<std::string> named = CreateHidden(dir_fd_, prefix_, &named_fd);
  if (!named) return Fail("open", named.error_code());
  temp_ = *std::move(named);
  const int unnamed = std::exchange(fd_, named_fd);
  const bool copied = CopyAll(unnamed, fd_);
  const int error = errno;
  ::close(unnamed);
  if (!copied) return Fail("write", error);
  if (::fsync(fd_) != 0) return Fail("write", errno);
  return {};
}

// Puts the named temporary file in place by the first no-replace step the
// file system has.
Status AtomicFile::PlaceNamed() {
  if (::close(std::exchange(fd_, -1)) != 0) return Fail("close", errno);
  const char* temp = temp_.c_str();
  const char* name = name_.c_str();
  const int linked = Step(CommitStep::kLinkNamed, [&] { return ::linkat(dir_fd_, temp, dir_fd_, name, 0); });
  if (linked == 0) {
    ::unlinkat(dir_fd_, temp, 0);
  } else if (!NoHardLinks(linked)) {
    return Fail("link", linked);
  } else {
    const int renamed =
        Step(CommitStep::kRenameNoReplace, [&] { return ::renameat2(dir_fd_, temp, dir_fd_, name, RENAME_NOREPLACE); });
    if (renamed != 0 && !NoNoReplaceRename(renamed)) return Fail("rename", renamed);
    if (renamed != 0) {
      // The last resort: between this look and the rename another writer's
      // file could still appear and be replaced.
      struct stat st {};
      if (::fstatat(dir_fd_, name, &st, AT_SYMLINK_NOFOLLOW) == 0) return Fail("rename", EEXIST);
      if (errno != ENOENT) return Fail("rename", errno);
      const int moved = Step(CommitStep::kRename, [&] { return ::renameat(dir_fd_, temp, dir_fd_, name); });
      if (moved != 0) return Fail("rename", moved);
    }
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
