#include "cmd/host_name.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "sys/home.hpp"
#include "sys/linelog.hpp"

namespace cmd {

std::string hostPath(std::string_view name) {
  std::optional<std::string> home = sys::Home();
  if (!home) {
    sys::Fatal(sys::kHomeUndefined);
  }
  return *home + "/.vrek/hosts/" + std::string(name);
}

bool usableName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool pathTaken(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

}  // namespace cmd
