#include "cmd/root.hpp"

#include <cstdio>

namespace cmd {

std::string cfgFile;

int Execute(int, char**) {
  std::puts("vrek: the command line is not built yet");
  return 1;
}

}  // namespace cmd
