#pragma once
// Lexical path helpers for the configuration search.

#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace cfg {

// The shortest path naming the same file by lexical rules alone: repeated
// "/" become one, "." elements go, ".." removes the element before it (at
// the root it stays at the root), no trailing "/"; an empty result is ".".
std::string CleanPath(std::string_view path);

// `path` made absolute against the working directory, then cleaned. A
// relative path fails with getcwd's error ("getcwd: <reason>") when the
// working directory cannot be named (it was removed, or lies past a directory
// without search rights).
sys::Result<std::string> AbsolutePath(std::string_view path);

}  // namespace cfg
