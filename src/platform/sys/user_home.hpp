#pragma once
// The home directory lookup with fallbacks, for when $HOME may be missing:
// $HOME, then the user database (getent passwd <uid>), then a shell's idea
// of home (sh -c "cd && pwd").

#include <string>

#include "sys/result.hpp"

namespace sys {

// The lookup above: the home directory, or the failure's text. Its first
// success is kept and returned by every later call of this process.
Result<std::string> UserHome();

// One lookup, nothing kept.
Result<std::string> LookUpUserHome();

}  // namespace sys
