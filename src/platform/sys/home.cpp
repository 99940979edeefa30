#include "sys/home.hpp"

#include <cstdlib>

namespace sys {

std::optional<std::string> Home() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    return std::nullopt;
  }
  return std::string(home);
}

}  // namespace sys
