#pragma once
// Where vrek keeps its files, relative to the home directory. Header-only, so
// that every package below config (the logger among them) may name them too.

#include <string>
#include <string_view>

namespace config {

// The configuration file's name before its extension: <home>/.vrek.<ext>.
inline constexpr std::string_view kConfigName = ".vrek";

inline constexpr std::string_view kWorkspaceRoot = ".vrek";
inline constexpr std::string_view kHostsDir = ".vrek/hosts";
inline constexpr std::string_view kScreenDir = ".vrek/screen";
inline constexpr std::string_view kLogsDir = ".vrek/logs";
inline constexpr std::string_view kActivityLog = ".vrek/logs/log";

// `relative` (one of the above) under `home`.
inline std::string UnderHome(std::string_view home, std::string_view relative) {
  std::string path(home);
  path += '/';
  path += relative;
  return path;
}

}  // namespace config
