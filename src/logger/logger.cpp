#include "logger/logger.hpp"

#include <string>

#include "sys/fs.hpp"
#include "sys/home.hpp"
#include "sys/linelog.hpp"
#include "sys/process_end.hpp"
#include "unicode/printable.hpp"
#include "workspace/layout.hpp"

namespace logger {

bool Logger(std::string_view s) {
  const sys::Result<int> log =
      sys::OpenForAppend(workspace::UnderHome(sys::HomeOrFatal(), workspace::kActivityLog), 0666);
  if (!log) Fatal(log.error());
  sys::SetLogSink(*log);
  sys::LogLine(unicode::EscapeControls(s));
  return true;
}

void Fatal(std::string_view text) { sys::Fatal(unicode::EscapeControls(text)); }

}  // namespace logger
