#pragma once
// Where a new profile goes, and whether its name can be used there.

#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace cmd {

// <name> in the fixed hosts directory <home>/.vrek/hosts (config::Workspace),
// the name used unchanged. Ends the process when the home directory is not
// defined.
std::string hostPath(std::string_view name);

// A name that names one file directly inside the hosts directory: not empty,
// not "." or "..", and without "/".
bool usableName(std::string_view name);

// Whether an entry exists at `path` (a link is not followed); the status
// request's error when that cannot be told, such as a name too long for the
// file system or a hosts path that is no directory.
sys::Result<bool> pathTaken(const std::string& path);

}  // namespace cmd
