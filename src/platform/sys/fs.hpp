#pragma once
// File-system steps that return their error rather than deciding what it
// means: the status of a path, making directories, listing a directory,
// opening a file for appending. Writing a file whole is sys/atomic_file.hpp.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "sys/result.hpp"

namespace sys {

enum class Links { kFollow, kDontFollow };

// Whether anything exists at `path`: false only when nothing does (ENOENT).
// Any other failure of the status request is the error "stat <path>:
// <reason>", such as "file name too long" or "not a directory".
Result<bool> Exists(const std::string& path, Links links = Links::kFollow);

// Creates the one directory `path`, mode `mode` less the umask: "mkdir
// <path>: <reason>" on failure, an existing entry included.
Status MakeDirectory(const std::string& path, mode_t mode = 0755);

// Creates `path` and every missing directory on the way; an existing
// directory is no error. A failure names the element that could not be made.
Status MakeDirectories(const std::string& path, mode_t mode = 0755);

// Opens `path` for writing at its end, creating it with `mode` less the
// umask: the descriptor, which the caller then owns, or "open <path>:
// <reason>". The opening never waits: a FIFO without a reader fails with "no
// such device or address".
Result<int> OpenForAppend(const std::string& path, mode_t mode = 0666);

// An open directory whose entry names can be read once.
class Directory {
 public:
  // Opens `path` as a plain file first, without blocking, so that a path that
  // exists but is no directory fails the reading ("not a directory") rather
  // than the open. "open <path>: <reason>" when it cannot be opened.
  static Result<Directory> Open(const std::string& path);

  // The entry names in the order the file system gives them, without "." and
  // "..": "readdirent: <reason>" when the entries cannot be read.
  Result<std::vector<std::string>> Names();

  Directory(Directory&& other) noexcept;
  Directory& operator=(Directory&&) = delete;
  ~Directory();

 private:
  explicit Directory(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace sys
