#include "logger/logger.hpp"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "sys/error.hpp"
#include "sys/home.hpp"
#include "sys/linelog.hpp"

namespace logger {

bool Logger(std::string_view s) {
  std::string path = sys::HomeOrFatal() + "/.vrek/logs/log";
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    sys::Fatal(sys::PathError("open", path, errno));
  }
  sys::SetLogSink(fd);
  sys::LogLine(s);
  return true;
}

}  // namespace logger
