/*
 * Normalises paths as text: CleanPath splits at slashes and keeps a stack of parts, and
 * AbsolutePath puts the working directory in front before cleaning.
 */
#include "cfg/path.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "sys/error.hpp"

namespace cfg {

std::string CleanPath(std::string_view path) {
  bool rooted = !path.empty() && path[0] == '/';
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == ".") {
      // names the directory already reached
    } else if (part == "..") {
      // A kept ".." is not popped, so "../../a" stays whole, while "a/../b" gives "b". A rooted
      // path drops the surplus, so "/../a" gives "/a".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
    } else {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

sys::Result<std::string> AbsolutePath(std::string_view path) {
  if (!path.empty() && path[0] == '/') return CleanPath(path);
  char* dir = ::getcwd(nullptr, 0);
  if (dir == nullptr) {
    // Saved first, because building the message may change errno.
    const int error = errno;
    return sys::Error{"getcwd: " + sys::Reason(error), error};
  }
  std::string cwd = dir;
  ::free(dir);
  return CleanPath(cwd + "/" + std::string(path));
}

}  // namespace cfg
