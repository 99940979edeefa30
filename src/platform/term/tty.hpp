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

// The modes a screen runs in, which a run sends when it takes the terminal
// (and again after a continue): autowrap off, so that no frame line ever
// takes a second row; bracketed paste on, so that the terminal marks a paste
// with CSI 200 ~ and CSI 201 ~ and no line of it arrives as Enter; and the
// cursor hidden.
inline constexpr std::string_view kTakeTerminal = "\x1b[?7l\x1b[?2004h\x1b[?25l";
// Those modes given back, on every road out: autowrap on, bracketed paste
// off, the cursor shown.
inline constexpr std::string_view kGiveTerminalBack = "\x1b[?7h\x1b[?2004l\x1b[?25h";
// Autowrap alone, on for what is written below a running frame.
inline constexpr std::string_view kAutowrapOn = "\x1b[?7h";
inline constexpr std::string_view kAutowrapOff = "\x1b[?7l";
// Every attribute (colours, bold, ...) back to the terminal's default.
inline constexpr std::string_view kResetAttributes = "\x1b[0m";

}  // namespace term
