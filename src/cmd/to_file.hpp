#pragma once
// Writing one profile file.

#include <string>

#include "data/data.hpp"

namespace cmd {

// Writes the profile document of `c` to `fp` (used unchanged). Logs the write
// first; ends the process on failure.
void toFile(const std::string& fp, const data::HostDetails& c);

}  // namespace cmd
