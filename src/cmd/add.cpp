#include "cmd/add.hpp"

#include <unistd.h>

#include <string>

#include "cmd/form.hpp"
#include "colour/colour.hpp"
#include "sys/write.hpp"
#include "term/program.hpp"
#include "term/tty.hpp"
#include "unicode/printable.hpp"

namespace cmd {

int AddAction() {
  model form = initialModel(colour::Current());
  // Knowing the terminal's size before the first frame keeps a short
  // terminal from showing first the end of the whole form.
  if (const sys::Result<term::Size> size = term::TerminalSize(STDOUT_FILENO)) {
    form.Apply(term::WindowSizeMsg{size->width, size->height});
  }
  if (sys::Status run = term::Run(form); !run) {
    sys::WriteStdout("could not start program: " + unicode::EscapeControls(run.error()) + "\n");
    return 1;
  }
  return 0;
}

}  // namespace cmd
