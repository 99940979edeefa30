#pragma once
// Signals while a run is active, and the loop's wake-up pipe.
//
// Resizes are counted and wake the loop through a pipe, so the loop reads the
// new size on its own flow. Every signal whose default action ends the
// process, and the stop signal, give the terminal back right in the handler
// (RestoreFromSignal) before the signal takes its effect. Once a stop request
// returns, and on every continue, the loop is asked to take the terminal again
// and redraw its frame.

#include <cstdint>
#include <memory>

#include "sys/result.hpp"

namespace term {

// Makes the process-wide wake-up pipe (non-blocking) unless it is there
// already: "make wake-up pipe: <reason>". Main flow only.
sys::Status OpenWakePipe();
// The read end of the wake-up pipe; -1 before OpenWakePipe made it.
int WakeFd();
// Makes WakeFd() readable; safe from any thread and from signal handlers.
void Wake();
// Reads away what woke the loop.
void DrainWake();

// Installs the handlers for the outermost run. The ending ones cover every
// signal whose default action ends the process (all but SIGKILL and SIGSTOP,
// which cannot be caught; the real-time ones too), run on an alternate stack
// so that a stack overflow is covered, and then let the signal take the
// action it had before: the default one, so that the exit status and a core
// dump stay as they would have been, or a handler that was there (a
// sanitizer's). A signal the process ignores (SIGXFSZ in vrek, anything under
// nohup) stays ignored.
void InstallSignalHandlers();
// Puts back the handlers that were there before.
void RemoveSignalHandlers();

// How many resizes have been seen since the process started.
uint64_t ResizeCount();

// What a stop or a continue asks of the running loop: to take the terminal
// again and redraw the frame. After a stop that did stop the process, the
// shell has written below the frame, so it is drawn afresh there; otherwise (a
// stop the kernel discarded, a continue with no stop before it) the frame is
// still where it was and is redrawn in place.
struct Retake {
  bool wanted = false;
  bool afresh = false;
  bool parked = false;  // a stop handler took the cursor below the frame
};
// Takes the request made since the last call.
Retake TakeRetake();

// An alternate stack for the ending signals on the thread that makes it, for
// as long as it lives, so that a stack overflow there gives the terminal back
// too: the main flow's while the handlers are installed, and each background
// task's. A stack that is in place already (a sanitizer's) is kept.
class ThreadSignalStack {
 public:
  ThreadSignalStack();
  ~ThreadSignalStack();
  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

 private:
  std::unique_ptr<char[]> memory_;
  bool installed_ = false;
};

}  // namespace term
