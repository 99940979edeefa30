#include "support/counters.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/ordinary_user.hpp"

namespace testing_support {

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

}  // namespace testing_support
