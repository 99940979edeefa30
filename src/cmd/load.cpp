#include "cmd/load.hpp"

#include <cstdio>

namespace cmd {

int LoadAction() {
  std::puts("vrek load: the host chooser is not built yet");
  return 1;
}

}  // namespace cmd
