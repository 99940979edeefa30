#include "config/config.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "cfg/reader.hpp"
#include "sys/error.hpp"
#include "sys/home.hpp"
#include "sys/linelog.hpp"

namespace config {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates `path` and every missing directory on the way (mode 0755 less the
// umask). An existing directory is fine. On failure, the text names the
// element that could not be made: "mkdir <path>: <reason>".
void MakeAllOrFatal(const std::string& path) {
  if (IsDirectory(path)) return;
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && (path[i] != '/' || path[i - 1] == '/')) continue;
    std::string prefix = path.substr(0, i);
    struct stat st;
    if (::stat(prefix.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      sys::Fatal(sys::PathError("mkdir", prefix, ENOTDIR));
    }
    if (::mkdir(prefix.c_str(), 0755) != 0 && !(errno == EEXIST && IsDirectory(prefix))) {
      sys::Fatal(sys::PathError("mkdir", prefix, errno));
    }
  }
}

}  // namespace

void IsInit(const std::string& h, const std::string& s, const std::string& l, const std::string& cfgFile) {
  std::vector<std::string> values;
  values = cfgExists(h, std::move(values), cfgFile);
  values = cfgExists(s, std::move(values), cfgFile);
  values = cfgExists(l, std::move(values), cfgFile);

  std::string home = sys::HomeOrFatal();
  // The root is made one level only, and only when nothing at all is there:
  // a file in its place is left alone.
  struct stat st;
  if (::stat((home + "/.vrek").c_str(), &st) != 0 && errno == ENOENT) {
    std::string root = home + "/.vrek/";
    if (::mkdir(root.c_str(), 0755) != 0) sys::Fatal(sys::PathError("mkdir", root, errno));
  }
  for (const std::string& value : values) {
    if (!value.empty()) MakeAllOrFatal(home + "/" + value);
  }
}

std::vector<std::string> cfgExists(const std::string& s, std::vector<std::string> d,
                                   [[maybe_unused]] const std::string& cfgFile) {
  std::string key = parseCfg(s.substr(s.rfind('/') + 1));
  cfg::Reader& reader = cfg::Global();
  reader.Read();  // a failed read leaves the keys of the last good one
  d.push_back(reader.GetString(key));
  return d;
}

std::string parseCfg(const std::string& s) { return s + "_dir"; }

}  // namespace config
