#include "term/tty.hpp"

#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "sys/error.hpp"

namespace term {

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

sys::Result<Size> TerminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return sys::Error{"read terminal size: " + sys::Reason(errno)};
  return Size{size.ws_col, size.ws_row};
}

termios RawMode(termios mode) {
  // Input: no break signal, no CR/NL turning, no parity strip, no XON/XOFF.
  mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  // Local: no echo, no line editing, no signal keys, no extended input keys.
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag |= CS8;
  // A read returns as soon as one byte is there.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace term
