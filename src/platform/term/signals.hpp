#pragma once
// Signals while a run is active, and the loop's wake-up pipe.
//
// Resizes and continues are counted and wake the loop through a pipe, so the
// loop reads the new size on its own flow. Signals that end the process
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT) and the stop signal put the terminal back
// right in the handler, with async-signal-safe calls only, before the signal
// takes its default effect.

#include <termios.h>

#include <cstdint>

namespace term {

// The read end of the process-wide wake-up pipe (non-blocking).
int WakeFd();
// Makes WakeFd() readable; safe from any thread and from signal handlers.
void Wake();
// Reads away what woke the loop.
void DrainWake();

// Installs the handlers for the outermost run. `mode` is the terminal mode to
// restore on `input_fd`, or null when the input is no terminal.
void InstallSignalHandlers(int input_fd, int output_fd, const termios* mode);
// Puts back the handlers that were there before.
void RemoveSignalHandlers();

// Takes the cursor below the frame in place (WriteParking), shows it and puts
// back the mode given to InstallSignalHandlers, as the outermost run found the
// terminal. Async-signal-safe: the handlers use it.
void RestoreOutermostTerminal();

// How many resizes and continues have been seen since the process started.
uint64_t ResizeCount();
uint64_t ContinueCount();

}  // namespace term
