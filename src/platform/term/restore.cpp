#include "term/restore.hpp"

#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "sys/error.hpp"
#include "sys/linelog.hpp"
#include "sys/process_end.hpp"
#include "sys/write.hpp"
#include "term/parking.hpp"
#include "term/tty.hpp"

namespace term {
namespace {

struct Step {
  enum class Kind { kMode, kCursor, kFrame };
  Kind kind = Kind::kMode;
  int fd = -1;
  termios before{};
  termios after{};
  FrameOwner* owner = nullptr;
};

// A fixed array, so that the signal handlers read it without allocating.
// Three steps a run leave room for runs nested far deeper than any screen.
constexpr size_t kMaxSteps = 48;
Step g_steps[kMaxSteps];
// Steps are written on the main flow before the depth that makes them
// visible; the handlers read the depth first.
std::atomic<size_t> g_depth{0};

void Push(const Step& step) {
  size_t depth = g_depth.load();
  assert(depth < kMaxSteps);
  g_steps[depth] = step;
  g_depth.store(depth + 1);
}

// How the steps set a terminal mode: tcsetattr(), or a test's stand-in.
// TCSANOW always, which waits for no output to drain.
ModeSetter g_set_mode = ::tcsetattr;

// A mode that could not be put back leaves the terminal unusable for whoever
// comes next: said where the person at the terminal sees it, and the process
// does not end as if all were well.
void ReportModeNotRestored(int error) {
  sys::LogLineAlsoOnStderr("restore terminal mode: " + sys::Reason(error));
  sys::MarkEndFailed();
}

// Undoes the steps from the top down to `depth`, then drops them: a road cut
// short by a signal leaves them on the stack for the handler to undo again.
// False when a mode could not be put back.
bool Undo(size_t depth) {
  bool restored = true;
  for (size_t i = g_depth.load(); i > depth; --i) {
    const Step& step = g_steps[i - 1];
    if (step.kind == Step::Kind::kFrame) {
      step.owner->LeaveFrame();
    } else if (step.kind == Step::Kind::kCursor) {
      sys::WriteAll(step.fd, kGiveTerminalBack);
    } else if (g_set_mode(step.fd, TCSANOW, &step.before) != 0) {
      ReportModeNotRestored(errno);
      restored = false;
    }
  }
  g_depth.store(depth);
  return restored;
}

// exit() from a step: its status cannot be changed here, only replaced.
void RestoreAtExit() {
  if (!Undo(0)) sys::Exit(1);
}

std::terminate_handler g_previous_terminate = nullptr;

void RestoreThenTerminate() {
  RestoreForExit();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

size_t RestoreDepth() { return g_depth.load(); }

bool RestoreRoomFor(size_t steps) { return g_depth.load() + steps <= kMaxSteps; }

void PushModeStep(int fd, const termios& before, const termios& after) {
  Push({Step::Kind::kMode, fd, before, after, nullptr});
}

void PushCursorStep(int fd) { Push({Step::Kind::kCursor, fd, {}, {}, nullptr}); }

void PushFrameStep(FrameOwner* owner, int fd) { Push({Step::Kind::kFrame, fd, {}, {}, owner}); }

void UndoTo(size_t depth) { Undo(depth); }

void ForgetTo(size_t depth) { g_depth.store(depth); }

void RedoAll() {
  const size_t depth = g_depth.load();
  for (size_t i = 0; i < depth; ++i) {
    const Step& step = g_steps[i];
    if (step.kind == Step::Kind::kMode) ::tcsetattr(step.fd, TCSANOW, &step.after);
    if (step.kind == Step::Kind::kCursor) sys::WriteAll(step.fd, kTakeTerminal);
  }
}

void RestoreForExit() { Undo(0); }

void SetModeSetterForTest(ModeSetter setter) { g_set_mode = setter; }

void GuardProcessEnd() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A step that calls exit() or sys::Exit, or an exception that nobody
    // catches, ends the process without unwinding through the runs.
    std::atexit(RestoreAtExit);
    sys::SetBeforeExit(RestoreForExit);
    g_previous_terminate = std::set_terminate(RestoreThenTerminate);
  });
}

void RestoreFromSignal() {
  // The stack is left as it is: the process ends or stops right after. No
  // write here blocks, so a terminal that takes no output (frozen, or a
  // stalled link) cannot keep the signal from taking effect; the mode needs
  // no output at all.
  for (size_t i = g_depth.load(); i > 0; --i) {
    const Step& step = g_steps[i - 1];
    if (step.kind == Step::Kind::kFrame) {
      // The renderer cannot be asked here; the bytes it gave for this, last
      // published by the innermost run, are written once with write() alone.
      WriteParking(step.fd);
    } else if (step.kind == Step::Kind::kCursor) {
      sys::WriteWithoutBlocking(step.fd, kGiveTerminalBack, sys::kSignalWriteWaitMs);
    } else {
      g_set_mode(step.fd, TCSANOW, &step.before);
    }
  }
}

}  // namespace term
