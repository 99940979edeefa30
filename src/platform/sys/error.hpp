#pragma once
// Error texts of failed operating-system requests, formed in one place.

#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace sys {

// The system's description of an error number with its first letter in lower
// case: "no such file or directory", "permission denied".
std::string Reason(int errnum);

// "<op> <path>: <reason>", the path unchanged: "open /x/log: permission denied".
std::string PathError(std::string_view op, std::string_view path, int errnum);

// The failure of `op` on `path` as a Result's error: PathError's text and the
// error number.
Error PathFailure(std::string_view op, std::string_view path, int errnum);

}  // namespace sys
