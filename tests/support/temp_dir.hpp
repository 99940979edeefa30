#pragma once
// Test fixtures for the outside world: a temporary directory, environment
// variables set for one scope, and small file helpers.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// A fresh directory under $TMPDIR (or /tmp), removed with all its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Writes `content` to `path`, making missing parent directories.
void WriteFile(const std::string& path, const std::string& content);
// The whole content of `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Waits until `path` exists; false on timeout.
bool WaitForPath(const std::string& path, std::chrono::milliseconds timeout = std::chrono::seconds(10));
void MakeDirs(const std::string& path);
// The number of entries in the directory `dir`; 0 when it cannot be listed.
std::size_t Entries(const std::string& dir);
// The names of the entries in `dir`, sorted; empty when it cannot be listed.
std::set<std::string> EntryNames(const std::string& dir);
// The permission bits of `path` (its mode & 07777), following a link; 0 when
// it has no status.
mode_t ModeOf(const std::string& path);

// A regular expression for the date and time that head each line of the
// activity log, "2026/01/31 09:05:00 " and the like.
inline const std::string kLogHeading = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";

// A temporary HOME holding the example configuration's three directories
// (.vrek/hosts, .vrek/screen, .vrek/logs) and a .vrek.yaml that names them.
class TempHome : public TempDir {
 public:
  explicit TempHome(bool with_workspace = true);
  std::string LogPath() const { return path() + "/.vrek/logs/log"; }
  std::string HostsDir() const { return path() + "/.vrek/hosts"; }
  std::string Log() const { return ReadFile(LogPath()); }
  // The activity log's messages, without their date and time headings.
  std::vector<std::string> LogMessages() const;
};

}  // namespace testing_support
