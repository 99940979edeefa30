#pragma once
// Splitting a frame, a screen or a log into its lines.

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The lines of `text`, each without its newline. A newline at the very end
// closes the last line and starts no empty one, so "a\n\nb\n" has three lines
// and "" none.
inline std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace testing_support
