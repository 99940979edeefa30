#include "cmd/add.hpp"

#include <string>

#include "cmd/form.hpp"
#include "colour/colour.hpp"
#include "sys/write.hpp"
#include "term/program.hpp"

namespace cmd {

int AddAction() {
  model form = initialModel(colour::Current());
  if (sys::Status run = term::Run(form); !run) {
    sys::WriteStdout("could not start program: " + run.error() + "\n");
    return 1;
  }
  return 0;
}

}  // namespace cmd
