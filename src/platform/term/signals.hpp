#pragma once
// Signals while a run is active, and the loop's wake-up pipe.
//
// Resizes are counted and wake the loop through a pipe, so the loop reads the
// new size on its own flow. Signals that end the process (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT) and the stop signal give the terminal back right in the
// handler (RestoreFromSignal) before the signal takes its default effect.
// Once a stop request returns, and on every continue, the loop is asked to
// take the terminal again and redraw its frame.

#include <cstdint>

namespace term {

// The read end of the process-wide wake-up pipe (non-blocking).
int WakeFd();
// Makes WakeFd() readable; safe from any thread and from signal handlers.
void Wake();
// Reads away what woke the loop.
void DrainWake();

// Installs the handlers for the outermost run.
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

}  // namespace term
