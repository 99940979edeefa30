#pragma once
// Home directory lookups.

#include <optional>
#include <string>

namespace sys {

// The error text of a failed plain lookup.
inline constexpr const char* kHomeUndefined = "$HOME is not defined";

// The plain lookup: $HOME when it is set and not empty.
std::optional<std::string> Home();

// $HOME for the places that cannot go on without it: when the plain lookup
// fails, a fatal error with kHomeUndefined ends the process.
std::string HomeOrFatal();

}  // namespace sys
