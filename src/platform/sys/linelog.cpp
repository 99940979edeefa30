#include "sys/linelog.hpp"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "sys/write.hpp"

namespace sys {
namespace {

struct LineLogger {
  std::mutex lock;
  int sink = STDERR_FILENO;
};

LineLogger& Instance() {
  static LineLogger logger;
  return logger;
}

// One write per line keeps lines whole in an append-mode file; a short write
// to a pipe or terminal is finished off rather than lost.
void WriteLogLine(std::string_view text, bool also_stderr) {
  std::string line = FormatLogLine(std::time(nullptr), text);
  LineLogger& logger = Instance();
  std::lock_guard guard(logger.lock);
  WriteAll(logger.sink, line);
  if (also_stderr && logger.sink != STDERR_FILENO) WriteAll(STDERR_FILENO, line);
}

}  // namespace

std::string FormatLogLine(std::time_t when, std::string_view text) {
  std::tm local{};
  localtime_r(&when, &local);
  char heading[64];
  std::snprintf(heading, sizeof heading, "%04d/%02d/%02d %02d:%02d:%02d ", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string line(heading);
  line.append(text).push_back('\n');
  return line;
}

void SetLogSink(int fd) {
  LineLogger& logger = Instance();
  std::lock_guard guard(logger.lock);
  if (logger.sink != STDERR_FILENO && logger.sink != fd) {
    ::close(logger.sink);
  }
  logger.sink = fd;
}

void LogLine(std::string_view text) { WriteLogLine(text, false); }

void LogLineAlsoOnStderr(std::string_view text) { WriteLogLine(text, true); }

}  // namespace sys
