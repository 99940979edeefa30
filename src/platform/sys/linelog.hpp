#pragma once
// The process-wide line logger: one line per message, headed by the local date
// and time, written with a single write to the current sink (standard error at
// start). Its fatal operation ends the process after putting the terminal back.

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace sys {

// "YYYY/MM/DD HH:MM:SS " + text + "\n" for the local time `when`.
std::string FormatLogLine(std::time_t when, std::string_view text);

// Makes `fd` the sink. The previous sink is closed unless it is standard error.
void SetLogSink(int fd);

// Writes one line to the current sink. A failed write is ignored.
void LogLine(std::string_view text);

// Restores the terminal if a screen is running, writes one line to the
// current sink and ends the process with status 1.
[[noreturn]] void Fatal(std::string_view text);

// Restores the terminal if a screen is running, then ends the process with
// `status`. For the places that must leave without a log line of their own.
[[noreturn]] void ExitRestoringTerminal(int status);

// The terminal layer registers how to put the terminal back while a screen
// runs; an empty function unregisters it. The hook must be safe to call more
// than once.
void SetTerminalRestore(std::function<void()> restore);

// Runs the registered restore hook, if any.
void RestoreTerminal();

}  // namespace sys
