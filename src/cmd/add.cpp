#include "cmd/add.hpp"

#include <cstdio>

namespace cmd {

int AddAction() {
  std::puts("vrek add: the entry form is not built yet");
  return 1;
}

}  // namespace cmd
