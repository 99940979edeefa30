#pragma once
// Running a program without a shell and collecting its standard output.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sys {

struct Captured {
  int start_error = 0;    // errno when it could not be started, ENOENT when not found
  bool complete = false;  // its output was read to the end
  int wait_error = 0;     // errno when waiting for it failed; `status` is then 0
  int status = 0;         // as waitpid gives it
  std::string out;        // its standard output, at most `max_bytes` of it
};

// Runs `argv`, found through PATH unless argv[0] holds a "/", with standard
// input and standard error on /dev/null (it can neither steal keys nor write
// on the screen) and standard output into a pipe that is read to its end.
// When the output does not end within `limit` (or cannot be read), the
// program is killed and the result is not complete. Output beyond
// `max_bytes` is dropped. SIGXFSZ has its default effect in the program,
// even though this process ignores it.
Captured Capture(const std::vector<std::string>& argv, std::optional<std::chrono::milliseconds> limit = std::nullopt,
                 std::size_t max_bytes = std::string::npos);

}  // namespace sys
