#pragma once
// Where a new profile goes, and whether its name can be used there.

#include <string>
#include <string_view>

namespace cmd {

// <home>/.vrek/hosts/<name>, the name used unchanged. Ends the process when
// the home directory is not defined.
std::string hostPath(std::string_view name);

// A name that names one file directly inside the hosts directory: not empty,
// not "." or "..", and without "/".
bool usableName(std::string_view name);

// Anything but "nothing exists there": an existing entry, or a status that
// can't be read for another reason.
bool pathTaken(const std::string& path);

}  // namespace cmd
