#pragma once
// The activity log, <home>/.vrek/logs/log: one line per message.
//
// Every text goes to the log sink through unicode::EscapeControls: a name,
// path, value or error text from outside keeps its message on one line and
// sends no control sequence to whoever reads the log; a text without control
// characters is written as it is.

#include <string_view>

namespace logger {

// Appends `s` as one line to the activity log and makes the log the sink for
// fatal errors. Opens the file afresh for every message. Every failure is
// fatal, so the result is always true.
bool Logger(std::string_view s);

// The fatal error: `text` as one line to the log sink (sys::Fatal), then the
// end of the process with status 1.
[[noreturn]] void Fatal(std::string_view text);

}  // namespace logger
