#include "sys/home.hpp"

#include <cstdlib>

#include "sys/process_end.hpp"

namespace sys {

Result<std::string> Home() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    return Error{kHomeUndefined};
  }
  return std::string(home);
}

std::string HomeOrFatal() {
  Result<std::string> home = Home();
  if (!home) Fatal(home.error());
  return *std::move(home);
}

}  // namespace sys
