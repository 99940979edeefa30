#pragma once
// Runs a program in a real terminal emulator, kitty, on an X server of its own
// (Xvfb, drawn in software), to type at it, resize its window and read its
// screen back as text with each cell's attributes. kitty rewraps the lines
// that a narrower window no longer holds.
//
// Everything goes through kitty's remote control on a unix socket of the
// session's own: send-text writes to the program's terminal as typing would,
// resize-os-window sets the size in cells, get-text reads the screen.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/emulator_session.hpp"
#include "support/xvfb_server.hpp"

namespace testing_support {

// Parses what `get-text --extent all --ansi --add-wrap-markers` writes: one
// line per line of text, a carriage return where it wraps onto the next row
// and at its end,
// SGR sequences where the attributes change, each line starting from the
// default ones. The last `rows` rows are the screen, those before them its
// history.
EmulatorScreen ParseKittyText(const std::string& text, int rows);

// The bytes a terminal sends for one key named as EmulatorSession::Keys names
// it; throws for a name it does not know.
std::string KeyBytes(const std::string& key);

class KittySession : public EmulatorSession {
 public:
  // Runs argv with exactly `env` inside `sh -c`, between `options.before` and
  // `options.after`, in a kitty window of rows x cols on a fresh Xvfb.
  // Throws EmulatorUnavailable when kitty cannot draw on this machine.
  KittySession(const std::vector<std::string>& argv, const Environment& env, const EmulatorOptions& options = {});
  ~KittySession() override;

  void Keys(const std::vector<std::string>& keys) override;
  void Type(const std::string& text) override;
  bool Resize(int rows, int cols) override;
  bool CutsLines() const override { return false; }

 private:
  EmulatorScreen ReadScreen() override;
  bool Running() override;
  // Runs `kitty @` with `args` on the session's socket.
  ProcessResult Remote(std::vector<std::string> args, const std::string& input = "");
  // The window's size in cells as kitty reports it: {rows, cols}, or {0, 0}.
  std::pair<int, int> Size();

  std::unique_ptr<XvfbServer> server_;
  pid_t pid_ = -1;
  std::string socket_;
  int rows_;  // the window's height, as last set
};

}  // namespace testing_support
