/*
 * Writes small shell scripts that tests can run by name, in place of real programs.
 */
#include "support/desktop.hpp"

#include <sys/stat.h>

namespace testing_support {

void FakeTool(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir / name;
  WriteFile(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

}  // namespace testing_support
