#pragma once
// The terminal device itself: its mode, its size, and writing to it.

#include <termios.h>

#include <string_view>

#include "sys/result.hpp"

namespace term {

struct Size {
  int width = 0;  // 0 when the terminal does not know
  int height = 0;
};

bool IsTerminal(int fd);

// The size of the terminal on `fd`.
sys::Result<Size> TerminalSize(int fd);

// `mode` switched to key-at-a-time input: no echo, no line editing, no signal
// keys, no flow control, no CR-to-LF turning; output processing stays on so a
// printed "\n" still starts its line at the first column.
termios RawMode(termios mode);

inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
// Every attribute (colours, bold, ...) back to the terminal's default.
inline constexpr std::string_view kResetAttributes = "\x1b[0m";

}  // namespace term
