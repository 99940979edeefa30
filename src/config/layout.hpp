#pragma once
// vrek's fixed layout under the home directory: the places that are vrek's
// own and that no configuration moves. Header-only, in a target of its own
// at the bottom of the app (vrek_config_layout), so that the logger, which
// config stands on, can name the activity log too; config::Workspace
// (config/workspace.hpp) is where the rest of the program finds every
// directory, these among them.

#include <string>
#include <string_view>

namespace config {

// The configuration file's name before its extension: <home>/.vrek.<ext>.
inline constexpr std::string_view kConfigName = ".vrek";

inline constexpr std::string_view kRoot = ".vrek";
inline constexpr std::string_view kHostsDir = ".vrek/hosts";
inline constexpr std::string_view kScreenDir = ".vrek/screen";
inline constexpr std::string_view kLogsDir = ".vrek/logs";
inline constexpr std::string_view kActivityLog = ".vrek/logs/log";

// `relative` under `home`: the two joined by "/", with no normalisation, so
// that a `relative` beginning with "/" still lies below the home directory.
inline std::string UnderHome(std::string_view home, std::string_view relative) {
  std::string path(home);
  path += '/';
  path += relative;
  return path;
}

}  // namespace config
