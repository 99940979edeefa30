#include "cmd/init_config.hpp"

#include <string>

#include "cfg/reader.hpp"
#include "cmd/root.hpp"
#include "config/config.hpp"
#include "config/layout.hpp"
#include "config/workspace.hpp"
#include "logger/logger.hpp"
#include "sys/home.hpp"
#include "sys/process_end.hpp"
#include "sys/user_home.hpp"
#include "sys/write.hpp"
#include "unicode/printable.hpp"

namespace cmd {

void InitConfig() {
  cfg::Reader& reader = cfg::Global();
  if (!cfgFile.empty()) {
    // Only the named file is ever read: no search, not even when it is missing.
    reader.SetConfigFile(cfgFile);
  } else {
    const sys::Result<std::string> lookup = sys::UserHome();
    if (!lookup) {
      sys::WriteStdout(unicode::EscapeControls(lookup.error()) + "\n");
      sys::Exit(1);
    }
    reader.AddConfigPath(*lookup);
    reader.SetConfigName(std::string(config::kConfigName));
    reader.ClearConfigFile();
  }

  // The workspace lives under $HOME, whatever the fallback lookup found.
  const config::Workspace workspace = config::ResolveWorkspace(sys::HomeOrFatal(), reader);
  config::IsInit(workspace.hosts, workspace.screen, workspace.logs, cfgFile);

  reader.AutomaticEnv();
  if (reader.Read()) logger::Logger("[LOG] Using config file:" + reader.ConfigFileUsed());
}

}  // namespace cmd
