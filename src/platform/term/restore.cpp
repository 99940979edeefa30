#include "term/restore.hpp"

#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "sys/linelog.hpp"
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

// Undoing the mode or the cursor is async-signal-safe: tcsetattr() and
// write() are on the POSIX list, and sys::WriteAll adds only poll().
void UndoModeOrCursor(const Step& step) {
  if (step.kind == Step::Kind::kMode) ::tcsetattr(step.fd, TCSANOW, &step.before);
  if (step.kind == Step::Kind::kCursor) sys::WriteAll(step.fd, kGiveTerminalBack);
}

// Undoes the steps from the top down to `depth`, then drops them: a road cut
// short by a signal leaves them on the stack for the handler to undo again.
void Undo(size_t depth) {
  for (size_t i = g_depth.load(); i > depth; --i) {
    const Step& step = g_steps[i - 1];
    if (step.kind == Step::Kind::kFrame) {
      step.owner->LeaveFrame();
    } else {
      UndoModeOrCursor(step);
    }
  }
  g_depth.store(depth);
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

void RedoAll() {
  const size_t depth = g_depth.load();
  for (size_t i = 0; i < depth; ++i) {
    const Step& step = g_steps[i];
    if (step.kind == Step::Kind::kMode) ::tcsetattr(step.fd, TCSANOW, &step.after);
    if (step.kind == Step::Kind::kCursor) sys::WriteAll(step.fd, kTakeTerminal);
  }
}

void RestoreForExit() { Undo(0); }

void GuardProcessEnd() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A step that calls exit() or sys::Exit, or an exception that nobody
    // catches, ends the process without unwinding through the runs.
    std::atexit(RestoreForExit);
    sys::SetBeforeExit(RestoreForExit);
    g_previous_terminate = std::set_terminate(RestoreThenTerminate);
  });
}

void RestoreFromSignal() {
  // The stack is left as it is: the process ends or stops right after.
  for (size_t i = g_depth.load(); i > 0; --i) {
    const Step& step = g_steps[i - 1];
    if (step.kind == Step::Kind::kFrame) {
      // The renderer cannot be asked here; the bytes it gave for this, last
      // published by the innermost run, are written once with write() alone.
      WriteParking(step.fd);
    } else {
      UndoModeOrCursor(step);
    }
  }
}

}  // namespace term
