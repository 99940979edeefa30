#pragma once
// The process-wide line logger: one line per message, headed by the local date
// and time, written with a single write to the current sink (standard error at
// start). Its fatal operation ends the process after the before-exit hook.

#include <ctime>
#include <string>
#include <string_view>

namespace sys {

// "YYYY/MM/DD HH:MM:SS " + text + "\n" for the local time `when`.
std::string FormatLogLine(std::time_t when, std::string_view text);

// Makes `fd` the sink. The previous sink is closed unless it is standard error.
void SetLogSink(int fd);

// Writes one line to the current sink. A failed write is ignored.
void LogLine(std::string_view text);

// Runs the before-exit hook, writes one line to the current sink and ends the
// process with status 1.
[[noreturn]] void Fatal(std::string_view text);

// Runs the before-exit hook, then ends the process with `status` at once. For
// the places that must leave without a log line of their own.
[[noreturn]] void Exit(int status);

// What must happen before the process ends through Fatal or Exit (another
// layer puts back what it changed); null for nothing. The hook must be safe to
// call more than once, and to call when it has nothing to do.
void SetBeforeExit(void (*hook)());

}  // namespace sys
