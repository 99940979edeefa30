#include "cfg/reader.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "cfg/formats.hpp"
#include "cfg/path.hpp"
#include "sys/ascii.hpp"
#include "sys/read_file.hpp"
#include "unicode/quote.hpp"

namespace cfg {

namespace {

bool IsFileNotDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The text after the last "." of the path's last element; empty without one.
std::string_view Extension(std::string_view path) {
  std::string_view base = path.substr(path.rfind('/') + 1);
  std::size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : base.substr(dot + 1);
}

}  // namespace

void Reader::SetConfigFile(std::string path) {
  if (!path.empty()) file_ = std::move(path);
}

void Reader::ClearConfigFile() { file_.clear(); }

void Reader::AddConfigPath(std::string dir) { dirs_.push_back(std::move(dir)); }

void Reader::SetConfigName(std::string name) { name_ = std::move(name); }

sys::Status Reader::Read() {
  if (file_.empty()) {
    if (name_.empty()) return sys::Error{"no configuration file named"};
    sys::Result<std::string> found = Search();
    if (!found) return found.failure();
    file_ = *std::move(found);
  }
  const std::string_view ext = Extension(file_);
  const Format* format = FormatOf(ext);
  if (!format) {
    return sys::Error{"parse " + file_ + ": " +
                      (ext.empty() ? std::string("no extension") : "unsupported extension " + unicode::Quote(ext))};
  }
  // The one reader refuses a pipe, a device or a file past its size bound,
  // which then counts as a file that cannot be read.
  const sys::Result<std::string> content = sys::ReadWholeFile(file_);
  if (!content) return content.failure();
  sys::Result<Table> table = format->parse(*content);
  if (!table) return sys::Error{"parse " + file_ + ": " + table.error()};
  keys_ = *std::move(table);
  return {};
}

sys::Result<std::string> Reader::Search() const {
  std::string searched;
  for (const std::string& dir : dirs_) {
    // Without the working directory a relative directory names no known
    // place, and passing it over could let a later directory's file win.
    sys::Result<std::string> absolute = AbsolutePath(dir);
    if (!absolute) return absolute.failure();
    std::string base = std::move(*absolute);
    searched += (searched.empty() ? "" : ", ") + base;
    if (base.back() != '/') base += '/';
    for (const Format& format : kFormats) {
      std::string candidate = base + name_ + "." + std::string(format.extension);
      if (IsFileNotDirectory(candidate)) return candidate;
    }
  }
  if (searched.empty()) return sys::Error{"no directory to search for " + name_};
  return sys::Error{"no " + name_ + ".<extension> in " + searched};
}

void Reader::AutomaticEnv() { automatic_env_ = true; }

Setting Reader::Get(std::string_view key) const {
  std::string lower = sys::AsciiLower(key);
  if (automatic_env_) {
    const char* value = std::getenv(sys::AsciiUpper(lower).c_str());
    if (value != nullptr && *value != '\0') return {value, Origin::kEnvironment};
  }
  std::string text = Lookup(keys_, lower);
  const Origin origin = text.empty() ? Origin::kNone : Origin::kFile;
  return {std::move(text), origin};
}

std::string Reader::GetString(std::string_view key) const { return Get(key).text; }

std::string Reader::ConfigFileUsed() const { return file_; }

Reader& Global() {
  static Reader reader;
  return reader;
}

}  // namespace cfg
