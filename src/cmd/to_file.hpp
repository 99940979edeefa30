#pragma once
// Writing one profile file.

#include <string>

#include "data/data.hpp"
#include "sys/fs.hpp"

namespace cmd {

// Writes the profile document of `c` to `fp` (used unchanged). Logs the write
// first; ends the process on failure. A file already at `fp` is replaced,
// unless `existing` refuses it: a new profile whose name was found free is
// then never written over a file that another writer put there meanwhile,
// and the write fails as one that cannot create its file.
void toFile(const std::string& fp, const data::HostDetails& c, sys::Existing existing = sys::Existing::kReplace);

}  // namespace cmd
