#include "cmd/host_name.hpp"

#include "cfg/reader.hpp"
#include "config/workspace.hpp"
#include "sys/fs.hpp"
#include "sys/home.hpp"

namespace cmd {

std::string hostPath(std::string_view name) {
  return config::ResolveWorkspace(sys::HomeOrFatal(), cfg::Global()).hosts + "/" + std::string(name);
}

bool usableName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Since links aren't followed, a dangling one still counts as taken.
sys::Result<bool> pathTaken(const std::string& path) { return sys::Exists(path, sys::Links::kDontFollow); }

}  // namespace cmd
