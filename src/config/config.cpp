#include "config/config.hpp"

#include <tuple>

#include "cfg/reader.hpp"
#include "config/workspace.hpp"
#include "logger/logger.hpp"
#include "sys/fs.hpp"
#include "sys/home.hpp"

namespace config {

void IsInit(const std::string& h, const std::string& s, const std::string& l, const std::string& cfgFile) {
  std::vector<std::string> values;
  values = cfgExists(h, std::move(values), cfgFile);
  values = cfgExists(s, std::move(values), cfgFile);
  values = cfgExists(l, std::move(values), cfgFile);

  const Workspace workspace = ResolveWorkspace(sys::HomeOrFatal(), cfg::Global());
  // The root is made one level only, and only when nothing at all is there:
  // a file in its place is left alone, and so is a status that can't be read.
  const sys::Result<bool> root_exists = sys::Exists(workspace.root);
  if (root_exists && !*root_exists) {
    if (sys::Status made = sys::MakeDirectory(workspace.root + "/"); !made) logger::Fatal(made.error());
  }
  for (const std::string& value : values) {
    const Place dir = workspace.Configured(value);
    if (dir.source == Source::kUnnamed) continue;
    if (sys::Status made = sys::MakeDirectories(dir.path); !made) logger::Fatal(made.error());
  }
}

std::vector<std::string> cfgExists(const std::string& s, std::vector<std::string> d,
                                   [[maybe_unused]] const std::string& cfgFile) {
  std::string key = parseCfg(s.substr(s.rfind('/') + 1));
  cfg::Reader& reader = cfg::Global();
  std::ignore = reader.Read();  // a failed read leaves the keys of the last good one
  d.push_back(reader.GetString(key));
  return d;
}

std::string parseCfg(const std::string& s) { return s + "_dir"; }

}  // namespace config
