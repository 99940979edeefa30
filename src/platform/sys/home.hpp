#pragma once
// Home directory lookups.

#include <string>

#include "sys/result.hpp"

namespace sys {

// The error text of a failed plain lookup.
inline constexpr const char* kHomeUndefined = "$HOME is not defined";

// The plain lookup: $HOME when it is set and not empty, else the error
// kHomeUndefined.
Result<std::string> Home();

// $HOME for the places that cannot go on without it: when the plain lookup
// fails, a fatal error with kHomeUndefined ends the process.
std::string HomeOrFatal();

}  // namespace sys
