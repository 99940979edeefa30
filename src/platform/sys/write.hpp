#pragma once
// Writing a whole buffer to a descriptor.

#include <string_view>

namespace sys {

// Writes all of `bytes` to `fd`: a short write is continued, an interrupted
// one retried, and a non-blocking descriptor that is full is waited on.
// False on any other failure, with errno telling why.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace sys
