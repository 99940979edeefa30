#pragma once
// Writing one profile file.

#include <string>

#include "data/data.hpp"

namespace cmd {

// Writes the profile document of `c` to a new file at `fp` (used unchanged).
// Logs the write first; ends the process on failure. Nothing already at `fp`
// is ever written over, a symbolic link included: a new profile whose name
// was found free is never written over a file that another writer put there
// meanwhile, and the write fails as one that cannot create its file.
void toFile(const std::string& fp, const data::HostDetails& c);

}  // namespace cmd
