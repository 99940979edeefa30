#pragma once
// Writing a whole buffer to a descriptor.

#include <string_view>

namespace sys {

// Writes all of `bytes` to `fd`: a short write is continued, an interrupted
// one retried, and a non-blocking descriptor that is full is waited on.
// False on any other failure, with errno telling why.
bool WriteAll(int fd, std::string_view bytes);

// Async-signal-safe: writes what of `bytes` the terminal, pipe or file on
// `fd` takes without blocking, waiting for room `wait_ms` milliseconds at the
// most in all, and gives up on the rest; true when all of it was written. For
// the signal handlers, which must end the process even when nobody reads the
// terminal. The write goes through a description of its own, opened without
// blocking, so the one `fd` shares with the shell keeps its flags; where no
// such description can be had, `fd`'s is made non-blocking for the write and
// put back.
bool WriteWithoutBlocking(int fd, std::string_view bytes, int wait_ms);
// What a signal handler gives each of its writes: it makes few, so the
// process still ends within a second when nothing is taken.
inline constexpr int kSignalWriteWaitMs = 200;

// The one writer of standard output: every message the program prints goes
// straight to the descriptor through WriteAll, so that nothing waits in a
// buffer and output from different places stays in the order it was made.
// A failed write is ignored, as nothing is left to tell it to.
void WriteStdout(std::string_view text);

}  // namespace sys
