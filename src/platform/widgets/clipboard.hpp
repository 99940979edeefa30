#pragma once
// Reading the system clipboard through the desktop's command-line tools.

#include <chrono>
#include <optional>
#include <string>

#include "term/cmd.hpp"

namespace widgets {

// The clipboard's text from the first tool that works: wl-paste when
// WAYLAND_DISPLAY is set, then xclip or xsel when DISPLAY is set, each looked
// up on PATH and run without a shell. A tool that does not end within `limit`
// is killed. The text is made valid UTF-8, every stray byte becoming U+FFFD.
// Nullopt when no tool is there or none succeeds.
std::optional<std::string> ReadClipboard(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));

// A background command that reads the clipboard and delivers a PasteMsg for
// the input `input`, with an empty text when the clipboard can't be read.
term::Cmd PasteCmd(int input);

}  // namespace widgets
