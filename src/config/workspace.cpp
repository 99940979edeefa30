#include "config/workspace.hpp"

#include "config/layout.hpp"

namespace config {

namespace {

// A configured value as a path relative to the home directory: without its
// leading "~/", which stands for the home directory itself.
std::string_view relativeToHome(std::string_view value) { return value.starts_with("~/") ? value.substr(2) : value; }

Place placeOf(std::string_view home, std::string_view value, Source source) {
  return {config::UnderHome(home, relativeToHome(value)), value.empty() ? Source::kUnnamed : source};
}

Source sourceOf(cfg::Origin origin) {
  switch (origin) {
    case cfg::Origin::kFile: return Source::kConfigFile;
    case cfg::Origin::kEnvironment: return Source::kEnvironment;
    case cfg::Origin::kNone: break;
  }
  return Source::kUnnamed;
}

}  // namespace

Place Workspace::Configured(std::string_view value) const { return placeOf(home, value, Source::kConfigFile); }

Workspace ResolveWorkspace(std::string home, const cfg::Reader& reader) {
  Workspace out;
  out.root = config::UnderHome(home, config::kRoot);
  out.hosts = config::UnderHome(home, config::kHostsDir);
  out.screen = config::UnderHome(home, config::kScreenDir);
  out.logs = config::UnderHome(home, config::kLogsDir);
  out.activity_log = config::UnderHome(home, config::kActivityLog);
  const cfg::Setting hosts_dir = reader.Get("hosts_dir");
  out.chosen_hosts = placeOf(home, hosts_dir.text, sourceOf(hosts_dir.origin));
  out.home = std::move(home);
  return out;
}

}  // namespace config
