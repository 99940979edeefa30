#pragma once
// Lexical path helpers for the configuration search.

#include <string>
#include <string_view>

namespace cfg {

// The shortest path naming the same file by lexical rules alone: repeated
// "/" become one, "." elements go, ".." removes the element before it (at
// the root it stays at the root), no trailing "/"; an empty result is ".".
std::string CleanPath(std::string_view path);

// `path` made absolute against the working directory, then cleaned.
std::string AbsolutePath(std::string_view path);

}  // namespace cfg
