#include "logger/logger.hpp"

#include <string>

#include "config/layout.hpp"
#include "sys/fs.hpp"
#include "sys/home.hpp"
#include "sys/linelog.hpp"
#include "sys/process_end.hpp"
#include "unicode/printable.hpp"

namespace logger {

bool Logger(std::string_view s) {
  const sys::Result<int> log = sys::OpenForAppend(config::UnderHome(sys::HomeOrFatal(), config::kActivityLog), 0666);
  if (!log) Fatal(log.error());
  sys::SetLogSink(*log);
  sys::LogLine(unicode::EscapeControls(s));
  return true;
}

void Fatal(std::string_view text) { sys::Fatal(unicode::EscapeControls(text)); }

}  // namespace logger
