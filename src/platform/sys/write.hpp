#pragma once
// Writing a whole buffer to a descriptor.

#include <string_view>

namespace sys {

// Writes all of `bytes` to `fd`: a short write is continued, an interrupted
// one retried, and a non-blocking descriptor that is full is waited on.
// False on any other failure, with errno telling why.
bool WriteAll(int fd, std::string_view bytes);

// The one writer of standard output: every message the program prints goes
// straight to the descriptor through WriteAll, so that nothing waits in a
// buffer and output from different places stays in the order it was made.
// A failed write is ignored, as nothing is left to tell it to.
void WriteStdout(std::string_view text);

}  // namespace sys
