#pragma once
// The activity log, <home>/.vrek/logs/log: one line per message.

#include <string_view>

namespace logger {

// Appends `s` as one line to the activity log and makes the log the sink for
// fatal errors. Opens the file afresh for every message. Every failure is
// fatal, so the result is always true.
bool Logger(std::string_view s);

}  // namespace logger
