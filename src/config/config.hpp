#pragma once
// The workspace directories that the configuration file names.

#include <string>
#include <vector>

namespace config {

// Creates the workspace root <home>/.vrek/ when nothing exists there, then the
// directories that the configuration names for the hosts, screen and logs
// directories `h`, `s` and `l`, under the home directory (Workspace::Configured
// has the rule). Ends the process on a failure. `cfgFile` is the --config
// value.
void IsInit(const std::string& h, const std::string& s, const std::string& l, const std::string& cfgFile);

// `d` with one entry added: the configured value for the directory `s`'s key
// (from its last path element), or empty text.
std::vector<std::string> cfgExists(const std::string& s, std::vector<std::string> d, const std::string& cfgFile);

// The configuration key for the directory name `s`: "<s>_dir".
std::string parseCfg(const std::string& s);

}  // namespace config
