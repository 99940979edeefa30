#pragma once
// Reading the profile chosen in the host chooser.

#include <string>

#include "data/data.hpp"
#include "loader/host.hpp"

namespace loader {

// Reads <m.File> in the directory hosts_dir (or HOSTS_DIR) names,
// config::Workspace's chosen_hosts. Ends the process when it cannot be read.
data::HostDetails LoadUi(const host& m);

// Fills *p from the profile file at c; returns p. Ends the process when the
// file cannot be read.
data::HostDetails* loadhost(const std::string& c, data::HostDetails* p);

}  // namespace loader
