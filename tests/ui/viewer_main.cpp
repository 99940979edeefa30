// Runs the viewer screen on its own, as the host chooser runs it, for the
// tests that drive it on a terminal. With an argument, it first changes to
// that working directory (where a style file may lie).

#include <unistd.h>

#include <cstdio>

#include "colour/colour.hpp"
#include "ui/ui.hpp"

int main(int argc, char** argv) {
  if (argc > 1 && ::chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 2;
  }
  ui::GraphicUi({"secret", "db.example", "sales", "reporter"}, colour::Current());
  std::printf("viewer ended\n");
  return 0;
}
