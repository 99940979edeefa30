#pragma once
// A new file written whole under a name that must still be free when it is
// put in place, on any file system: with or without unnamed files, hard links
// or a no-replace rename.

#include <functional>
#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace sys {

// A whole new file at `path`, written aside and put in place only once it is
// complete and on disk, so that a failure at any step leaves no file and no
// temporary name behind. Nothing at `path` is ever replaced, not even a
// symbolic link: a name taken before Create fails it, one taken before Commit
// fails that, both with the error number EEXIST. The file gets mode 0600 less
// the umask.
//
// The content goes into an unnamed file in the target's directory where the
// file system allows it; elsewhere into a hidden named one, `hidden_prefix`
// and random letters, which RemoveTemporaryOnSignal removes if a signal ends
// the process first.
//
// The commit puts the content in place by the first of these that the file
// system allows: a hard link of the unnamed file; a hard link of the named
// one; a rename of the named one that refuses a taken name; and, where none
// of those exists (no links, no such rename), a plain rename once the name is
// found still free, which leaves a short window to another writer.
class AtomicFile {
 public:
  // Longest `hidden_prefix`: the name must fit the signal handler's storage.
  static constexpr std::size_t kMaxPrefix = 40;

  // Fails when something is at `path`, its directory takes no new file, or
  // `hidden_prefix` is too long or holds a "/": "open <path>: <reason>".
  static Result<AtomicFile> Create(const std::string& path, std::string_view hidden_prefix);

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
  Status Place();
  Status NameTheUnnamed();
  Status PlaceNamed();
  void Discard();

  std::string path_;    // as given, for the error texts
  std::string name_;    // the target's name within its directory
  std::string prefix_;  // of hidden temporary names
  std::string temp_;    // the name of a named temporary file; empty if none
  int fd_ = -1;
  int dir_fd_ = -1;
};

// Async-signal-safe: removes the temporary file an AtomicFile has named in
// its directory, if there is one at this moment. Registered with the
// process's signal cleanups (sys/process_end.hpp) before the first such name
// is made.
void RemoveTemporaryOnSignal();

// The steps by which Commit may put the content in place, in the order tried.
enum class CommitStep {
  kLinkUnnamed,      // linkat of the unnamed file
  kLinkNamed,        // linkat of the named temporary
  kRenameNoReplace,  // renameat2 with RENAME_NOREPLACE
  kRename,           // renameat, the name found free just before
};

// Test seams of AtomicFile: take the named road as where the file system has
// no unnamed files; run `before_commit` once the content is on disk, just
// before it is put in place; let `fail(step)` make a commit step fail with
// the error number it returns instead of running it (0 runs it); and take
// the random part of hidden names from `name_suffix`.
struct AtomicFileSeams {
  bool named_temporary = false;
  std::function<void()> before_commit;
  std::function<int(CommitStep)> fail;
  std::function<std::string()> name_suffix;
};
void SetAtomicFileSeamsForTest(AtomicFileSeams seams);

}  // namespace sys
