#include "sys/linelog.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "sys/write.hpp"

namespace sys {
namespace {

struct LineLogger {
  std::mutex lock;
  int sink = STDERR_FILENO;
};

// Set once by the layer that needs it, read by whichever thread ends the process.
std::atomic<void (*)()> g_before_exit{nullptr};

LineLogger& Instance() {
  static LineLogger logger;
  return logger;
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

void LogLine(std::string_view text) {
  std::string line = FormatLogLine(std::time(nullptr), text);
  LineLogger& logger = Instance();
  std::lock_guard guard(logger.lock);
  // One write per line keeps lines whole in an append-mode file; a short write
  // to a pipe or terminal is finished off rather than lost.
  WriteAll(logger.sink, line);
}

void SetBeforeExit(void (*hook)()) { g_before_exit.store(hook); }

namespace {

void RunBeforeExit() {
  if (void (*hook)() = g_before_exit.load()) hook();
}

#ifdef VREK_COVERAGE
extern "C" void __gcov_dump();
#endif

// Ends the process at once, without running destructors or exit handlers,
// which may belong to a screen that is still running. A coverage build writes
// its counters first: _Exit skips the exit handler that would.
[[noreturn]] void EndNow(int status) {
#ifdef VREK_COVERAGE
  __gcov_dump();
#endif
  std::_Exit(status);
}

}  // namespace

void Exit(int status) {
  RunBeforeExit();
  EndNow(status);
}

void Fatal(std::string_view text) {
  // The hook first: what it puts back is then out of the way of the line,
  // which may go to the same place.
  RunBeforeExit();
  LogLine(text);
  EndNow(1);
}

}  // namespace sys
