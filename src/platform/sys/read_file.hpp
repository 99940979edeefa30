#pragma once
// Reading a whole file into memory.

#include <cstddef>
#include <string>

#include "sys/result.hpp"

namespace sys {

// The largest file ReadWholeFile reads unless told otherwise.
inline constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// The whole content of the regular file at `path` (links followed), or the
// step that failed: "open <path>: <reason>", "read <path>: <reason>" ("is a
// directory" for a directory), "read <path>: not a regular file" for a pipe,
// device or socket, and "read <path>: file too large" past `max_bytes`.
Result<std::string> ReadWholeFile(const std::string& path, std::size_t max_bytes = kMaxFileBytes);

}  // namespace sys
