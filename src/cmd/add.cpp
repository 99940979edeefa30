#include "cmd/add.hpp"

#include <optional>
#include <string>

#include "cmd/form.hpp"
#include "colour/colour.hpp"
#include "sys/write.hpp"
#include "term/program.hpp"

namespace cmd {

int AddAction() {
  model form = initialModel(colour::Current());
  if (std::optional<std::string> error = term::Run(form)) {
    sys::WriteStdout("could not start program: " + *error + "\n");
    return 1;
  }
  return 0;
}

}  // namespace cmd
