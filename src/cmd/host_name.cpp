#include "cmd/host_name.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "sys/home.hpp"

namespace cmd {

std::string hostPath(std::string_view name) { return sys::HomeOrFatal() + "/.vrek/hosts/" + std::string(name); }

bool usableName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool pathTaken(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 || errno != ENOENT;
}

}  // namespace cmd
