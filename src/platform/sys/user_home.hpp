#pragma once
// The home directory lookup with fallbacks, for when $HOME may be missing:
// $HOME, then the user database (getent passwd <uid>), then a shell's idea
// of home (sh -c "cd && pwd").

#include <string>

namespace sys {

struct HomeLookup {
  std::string home;   // when the lookup succeeded
  std::string error;  // the failure's text; empty on success
  bool ok() const { return error.empty(); }
};

// The lookup above. Its first success is kept and returned by every later
// call of this process.
HomeLookup UserHome();

// One lookup, nothing kept.
HomeLookup LookUpUserHome();

}  // namespace sys
