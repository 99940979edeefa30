#pragma once
// The process-wide line logger: one line per message, headed by the local date
// and time, written with a single write to the current sink (standard error at
// start). The fatal operation that writes its line is in sys/process_end.hpp.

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

// Writes one line to the current sink and, when that is not standard error,
// to standard error too: for a failure the person at the terminal must see
// even after the first message moved the sink to the activity log.
void LogLineAlsoOnStderr(std::string_view text);

}  // namespace sys
