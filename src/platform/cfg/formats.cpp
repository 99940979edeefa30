#include "cfg/formats.hpp"

#include "unicode/quote.hpp"

namespace cfg {

const Format* FormatOf(std::string_view ext) {
  for (const Format& format : kFormats) {
    if (format.extension == ext) return &format;
  }
  return nullptr;
}

sys::Result<Table> ParseByExtension(std::string_view ext, std::string_view content) {
  const Format* format = FormatOf(ext);
  if (!format) return sys::Error{"unsupported extension " + unicode::Quote(ext)};
  return format->parse(content);
}

}  // namespace cfg
