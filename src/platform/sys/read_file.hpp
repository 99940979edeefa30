#pragma once
// Reading a whole file into memory.

#include <optional>
#include <string>

namespace sys {

// The whole content of the file at `path`, read to its end. nullopt when it
// cannot be opened or read (a directory among them); then `error`, when
// given, holds the failed step: "open <path>: <reason>" or "read <path>:
// <reason>".
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr);

}  // namespace sys
