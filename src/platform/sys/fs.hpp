#pragma once
// File-system steps that return their error rather than deciding what it
// means: the status of a path, making directories, listing a directory,
// opening a file for appending, and putting a file's new content in place
// whole.

#include <sys/types.h>

#include <functional>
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
// <reason>".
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

// What writing a file does to a file already there.
enum class Existing {
  kReplace,  // replaced whole, keeping its permission bits; links followed
  kRefuse,   // left alone: the write fails with the error number EEXIST
};

// A whole new content for the file at `path`, written aside and put in place
// only once it is complete and on disk, so that a failure at any step leaves
// the old file as it was and no temporary name behind.
//
// With Existing::kReplace a symbolic link at `path` is followed and stays a
// link, and an existing file is replaced at once. A new file gets mode 0600
// less the umask, and is put in place only if its name is still free then: a
// file that appeared there meanwhile is never replaced, and Commit fails with
// the error number EEXIST.
//
// The content goes into an unnamed file in the target's directory where the
// file system allows it; elsewhere into a hidden named one, which
// RemoveTemporaryOnSignal removes if a signal ends the process first.
class AtomicFile {
 public:
  // Fails when the target cannot be written, is no regular file, is there
  // against `existing`, or its directory takes no new file: "open <path>:
  // <reason>".
  static Result<AtomicFile> Create(const std::string& path, Existing existing = Existing::kReplace);

  // Appends `bytes` to the new content: "write <path>: <reason>".
  Status Write(std::string_view bytes);

  // Puts the new content in place: "write", "close", "link" or "rename" with
  // the path and the reason when that step fails.
  Status Commit();

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  // Without a Commit, the new content is thrown away.
  ~AtomicFile();

 private:
  AtomicFile() = default;
  Status Fail(std::string_view op, int errnum);
  Status Link();
  void Discard();

  std::string path_;    // as given, for the error texts
  std::string target_;  // where the links end
  std::string dir_;     // the target's directory
  std::string temp_;    // the name of a named temporary file; empty if none
  int fd_ = -1;
  int dir_fd_ = -1;
  bool replaces_ = false;  // an existing file, whose mode_ is kept
  mode_t mode_ = 0;
};

// Async-signal-safe: removes the temporary file an AtomicFile has named in
// its directory, if there is one at this moment. For the handlers of the
// signals that end the process.
void RemoveTemporaryOnSignal();

// Test seams of AtomicFile: take the named road as where the file system has
// no unnamed files, and run `before_commit` once the content is on disk,
// just before it is put in place.
struct AtomicFileSeams {
  bool named_temporary = false;
  std::function<void()> before_commit;
};
void SetAtomicFileSeamsForTest(AtomicFileSeams seams);

}  // namespace sys
