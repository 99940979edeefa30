#pragma once
// How the process ends, on every road but a signal's: the status it ends
// with, what runs before it ends (another layer puts back what it changed),
// and the cleanups that a signal ending the process runs first.

#include <string_view>

namespace sys {

// Runs the before-exit hook, then ends the process with `status` at once,
// without running destructors or exit handlers, which may belong to a screen
// that is still running. A status of 0 becomes 1 after MarkEndFailed.
[[noreturn]] void Exit(int status);

// Runs the before-exit hook, writes `text` as one line to the current log
// sink (sys/linelog.hpp) and ends the process with status 1.
[[noreturn]] void Fatal(std::string_view text);

// What must happen before the process ends through Fatal or Exit (another
// layer puts back what it changed); null for nothing. The hook must be safe to
// call more than once, and to call when it has nothing to do.
void SetBeforeExit(void (*hook)());

// A failure met on the way out, after the work was done (the terminal could
// not be given back): the process then ends with 1 where it would have ended
// with 0. Safe from any thread.
void MarkEndFailed();
// The status for main to return when the command gave `status`: what Exit
// would end with.
int EndStatus(int status);

// Registers a cleanup for the handlers of the signals that end the process
// (the atomic writer's temporary file), run before the terminal is given back.
// It must be async-signal-safe. Main flow only; one registered twice runs
// once. False when the registry is full.
bool AddSignalCleanup(void (*cleanup)());
// Runs every registered cleanup, in the order they were registered.
// Async-signal-safe: the registry is a fixed array read without a lock.
void RunSignalCleanups();

}  // namespace sys
