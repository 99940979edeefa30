#pragma once
// The start-up step run before the action of add, load and help.

namespace cmd {

// Reads the configuration file (cfgFile, or .vrek.<ext> in the home directory),
// creates the workspace root and the configured directories, switches on the
// environment overrides and logs the file used. Ends the process on failure.
void InitConfig();

}  // namespace cmd
