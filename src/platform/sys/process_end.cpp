#include "sys/process_end.hpp"

#ifdef VREK_COVERAGE
#include <sys/resource.h>
#endif

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "sys/linelog.hpp"

namespace sys {
namespace {

// Set once by the layer that needs it, read by whichever thread ends the process.
std::atomic<void (*)()> g_before_exit{nullptr};
std::atomic<bool> g_end_failed{false};

// Room for every layer that leaves something behind on disk; slots are filled
// before the count that makes them visible, so a handler reads whole entries.
constexpr std::size_t kMaxSignalCleanups = 8;
std::atomic<void (*)()> g_signal_cleanups[kMaxSignalCleanups];
std::atomic<std::size_t> g_signal_cleanup_count{0};
static_assert(std::atomic<void (*)()>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free,
              "the signal handlers read the registry");

void RunBeforeExit() {
  if (void (*hook)() = g_before_exit.load()) hook();
}

#ifdef VREK_COVERAGE
extern "C" void __gcov_dump();

// A coverage build's counters are written as the process ends, under the
// limits it runs with then. A test lowers a soft limit (the largest file, the
// open files, the address space) to see what the program does under it; the
// counters, written under it, would come out cut short or not at all. What
// the limit was lowered for is over by now, so it goes back up to the hard
// limit first. Called on each road out that writes counters, right before.
void LiftLimitsForCounters() {
  for (int resource : {RLIMIT_FSIZE, RLIMIT_NOFILE, RLIMIT_AS}) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == limit.rlim_max) continue;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(resource, &limit);
  }
}

// On exit() and a return from main, GCC's runtime writes the counters in a
// destructor of a priority reserved to it, run after every exit handler and
// every other destructor. This one has the smallest priority a program may
// take, so it runs last of the program's own, just before the counters.
__attribute__((destructor(101))) void LiftLimitsAtExit() { LiftLimitsForCounters(); }
#endif

// A coverage build writes its counters first: _Exit skips the exit handler
// that would.
[[noreturn]] void EndNow(int status) {
#ifdef VREK_COVERAGE
  LiftLimitsForCounters();
  __gcov_dump();
#endif
  std::_Exit(status);
}

}  // namespace

void SetBeforeExit(void (*hook)()) { g_before_exit.store(hook); }

void MarkEndFailed() { g_end_failed.store(true); }

int EndStatus(int status) { return status == 0 && g_end_failed.load() ? 1 : status; }

void Exit(int status) {
  RunBeforeExit();
  // After the hook, which may find that it could not put back what it changed.
  EndNow(EndStatus(status));
}

void Fatal(std::string_view text) {
  // The hook first: what it puts back is then out of the way of the line,
  // which may go to the same place.
  RunBeforeExit();
  LogLine(text);
  EndNow(1);
}

bool AddSignalCleanup(void (*cleanup)()) {
  const std::size_t count = g_signal_cleanup_count.load();
  for (std::size_t i = 0; i < count; ++i) {
    if (g_signal_cleanups[i].load() == cleanup) return true;
  }
  if (count == kMaxSignalCleanups) return false;
  g_signal_cleanups[count].store(cleanup);
  g_signal_cleanup_count.store(count + 1);
  return true;
}

void RunSignalCleanups() {
  const std::size_t count = g_signal_cleanup_count.load();
  for (std::size_t i = 0; i < count; ++i) g_signal_cleanups[i].load()();
}

}  // namespace sys
