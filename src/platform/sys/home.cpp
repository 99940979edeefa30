#include "sys/home.hpp"

#include <cstdlib>

#include "sys/linelog.hpp"

namespace sys {

std::optional<std::string> Home() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    return std::nullopt;
  }
  return std::string(home);
}

std::string HomeOrFatal() {
  std::optional<std::string> home = Home();
  if (!home) Fatal(kHomeUndefined);
  return *home;
}

}  // namespace sys
