#pragma once
// An X server of its own for a test's terminal emulator.

#include <sys/types.h>

#include <string>

#include "support/temp_dir.hpp"

namespace testing_support {

// An X server on a display that it picks itself, listening on no network
// port; stopped with the object. Throws, with the server's log, when it does
// not start.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testing_support
