/*
 * Gives tests a directory of their own, environment variables that are put back at the end of a
 * scope, and small file helpers. TempDir creates its directory on construction and removes the
 * tree on destruction, and TempHome fills that directory through MakeDirs and WriteFile. The
 * lookup helpers answer a path they cannot open or find with an empty, false or zero result, which
 * for ReadFile and Entries looks the same as an empty file or directory.
 */
#include "support/temp_dir.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "support/lines.hpp"
#include "support/poll.hpp"

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // An empty TMPDIR is treated like an unset one.
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vrek-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  // mkdtemp has replaced the X's in place, so pattern now holds the real path.
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Give back write permission first, so tests may leave read-only folders.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // is_directory follows links, so without the second test a link to a directory would have its
    // target's permissions changed, possibly outside this tree. The iterator yields a directory
    // before entering it, so the added permission comes in time.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) {
    // The value is copied because the setenv below may invalidate the pointer from getenv. A
    // variable that was unset leaves old_ empty and is unset again at the end.
    old_ = old;
  }
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

void WriteFile(const std::string& path, const std::string& content) {
  fs::path p(path);
  // A bare file name has no parent to create.
  if (p.has_parent_path()) {
    fs::create_directories(p.parent_path());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a dangling link exists. The type none means the
  // status could not be read.
  return fs::symlink_status(path, ignored).type() != fs::file_type::not_found &&
         fs::symlink_status(path, ignored).type() != fs::file_type::none;
}

void MakeDirs(const std::string& path) { fs::create_directories(path); }

std::size_t Entries(const std::string& dir) {
  std::error_code error;
  auto it = fs::directory_iterator(dir, error);
  return error ? 0 : static_cast<std::size_t>(std::distance(it, fs::directory_iterator()));
}

bool WaitForPath(const std::string& path, std::chrono::milliseconds timeout) {
  return PollUntil([&] { return Exists(path); }, timeout, std::chrono::milliseconds(10));
}

std::set<std::string> EntryNames(const std::string& dir) {
  std::set<std::string> names;
  std::error_code error;
  // An error part way ends the loop and keeps the names found so far.
  for (auto it = fs::directory_iterator(dir, error); !error && it != fs::directory_iterator(); it.increment(error)) {
    names.insert(it->path().filename().string());
  }
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> TempHome::LogMessages() const {
  std::vector<std::string> messages;
  for (const std::string& line : Lines(Log())) {
    // The second space ends the heading: in "2026/01/31 09:05:00 ready" it is at index 19, so the
    // message starts at 20. A line with fewer than two spaces is kept whole.
    const auto heading = line.find(' ', line.find(' ') + 1);  // "YYYY/MM/DD HH:MM:SS "
    messages.push_back(heading == std::string::npos ? line : line.substr(heading + 1));
  }
  return messages;
}

TempHome::TempHome(bool with_workspace) {
  if (with_workspace) {
    MakeDirs(path() + "/.vrek/hosts");
    MakeDirs(path() + "/.vrek/screen");
    MakeDirs(path() + "/.vrek/logs");
    WriteFile(path() + "/.vrek.yaml", "hosts_dir: .vrek/hosts\nscreen_dir: .vrek/screen\nlogs_dir: .vrek/logs\n");
  }
}

}  // namespace testing_support
