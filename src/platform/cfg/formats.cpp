/*
 * Looks the extension up by a linear scan of kFormats and calls the matching entry's parser.
 */
#include "cfg/formats.hpp"

namespace cfg {

std::optional<Table> ParseByExtension(std::string_view ext, std::string_view content) {
  for (const Format& format : kFormats) {
    if (format.extension == ext) return format.parse(content);
  }
  return std::nullopt;
}

}  // namespace cfg
