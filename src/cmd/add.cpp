#include "cmd/add.hpp"

#include <cstdio>
#include <optional>
#include <string>

#include "cmd/form.hpp"
#include "colour/colour.hpp"
#include "term/program.hpp"

namespace cmd {

int AddAction() {
  model form = initialModel(colour::Current());
  if (std::optional<std::string> error = term::Run(form)) {
    std::printf("could not start program: %s\n", error->c_str());
    std::fflush(stdout);
    return 1;
  }
  return 0;
}

}  // namespace cmd
