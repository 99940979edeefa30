#include "loader/load_ui.hpp"

namespace loader {

// Placeholders until the profile store is written.
data::HostDetails LoadUi(const host&) { return {}; }
data::HostDetails* loadhost(const std::string&, data::HostDetails* p) { return p; }

}  // namespace loader
