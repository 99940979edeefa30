/*
 * Turns an error number into message text in steps, each building on the last: Reason words it,
 * PathError adds the operation and path, PathFailure pairs that text with the number.
 */
#include "sys/error.hpp"

#include <cctype>
#include <cstring>

namespace sys {

std::string Reason(int errnum) {
  std::string text = std::strerror(errnum);
  if (!text.empty()) {
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

std::string PathError(std::string_view op, std::string_view path, int errnum) {
  std::string text;
  text.reserve(op.size() + path.size() + 32);
  text.append(op).append(" ").append(path).append(": ").append(Reason(errnum));
  return text;
}

Error PathFailure(std::string_view op, std::string_view path, int errnum) {
  return Error{PathError(op, path, errnum), errnum};
}

}  // namespace sys
