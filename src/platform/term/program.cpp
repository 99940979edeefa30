/*
 * Runs a screen in its own loop and routes notices through the innermost one.
 */
#include "term/program.hpp"

#include "sys/write.hpp"
#include "term/loop.hpp"

namespace term {

sys::Status RunScreen(AnyScreen& screen, const RunOptions& options) {
  Loop loop(screen, options);
  return loop.Run();
}

void Print(std::string_view text) {
  if (Loop* run = Loop::Innermost()) {
    // A direct write would land on the frame's last row, where the cursor rests.
    run->PrintBelow(text);
    return;
  }
  sys::WriteStdout(text);
}

}  // namespace term
