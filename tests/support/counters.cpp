#include "support/counters.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iostream>

#include "support/ordinary_user.hpp"

namespace testing_support {

namespace {

#ifdef VREK_COVERAGE
constexpr bool kCoverageBuild = true;
#else
constexpr bool kCoverageBuild = false;
#endif

// Where one of the coverage runtime's complaints begins in `line`, after what
// a terminal's control sequences may have put before it; npos for none. Each
// begins "libgcov profiling error:" or "profiling:", then names the file.
std::size_t Complaint(std::string_view line) {
  for (std::string_view start : {"libgcov profiling error:", "profiling:"}) {
    if (const std::size_t at = line.find(start); at != std::string_view::npos) return at;
  }
  return std::string_view::npos;
}

}  // namespace

Environment OrdinaryUserCounters() {
#ifdef VREK_ORDINARY_USER_COUNTERS
  if (::geteuid() != 0) return {};
  const char* dir = VREK_ORDINARY_USER_COUNTERS;
  // Root makes the directory and gives it to the user, whose processes make
  // the path of each file of counters below it.
  if (::mkdir(dir, 0755) != 0 && errno != EEXIST) return {};
  if (::chown(dir, kOrdinaryUser, kOrdinaryGroup) != 0) return {};
  // Nothing taken off the front: the counters keep their whole path below it.
  return {{"GCOV_PREFIX", dir}, {"GCOV_PREFIX_STRIP", "0"}};
#else
  return {};
#endif
}

void PassOnLostCounters(std::string_view program, std::string_view output) {
  if (!kCoverageBuild) return;
  std::size_t begin = 0;
  while (begin < output.size()) {
    std::size_t end = output.find('\n', begin);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a terminal's line end
    if (const std::size_t at = Complaint(line); at != std::string_view::npos) {
      std::cerr << program << ": " << line.substr(at) << "\n";
    }
    begin = end + 1;
  }
}

}  // namespace testing_support
