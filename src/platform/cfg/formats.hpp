#pragma once
// The parsers of the configuration formats. Each takes the whole file content
// and gives its key table (keys lower-cased, nested tables included), or why
// the content is not valid in that format, with where it went wrong when the
// parser can tell ("line 3: expected NAME=value"). Each is total: any bytes
// give an answer, without deep recursion.

#include <string_view>

#include "cfg/table.hpp"
#include "sys/result.hpp"

namespace cfg {

sys::Result<Table> ParseJson(std::string_view content);  // an object at the top
sys::Result<Table> ParseToml(std::string_view content);
sys::Result<Table> ParseYaml(std::string_view content);  // a mapping, or empty
sys::Result<Table> ParseProperties(std::string_view content);
sys::Result<Table> ParseHcl(std::string_view content);
sys::Result<Table> ParseDotenv(std::string_view content);
sys::Result<Table> ParseIni(std::string_view content);  // keys as section.key

// A configuration format: the file name extension that names it (exact,
// lower case) and its parser.
struct Format {
  std::string_view extension;
  sys::Result<Table> (*parse)(std::string_view content);
};

// Every extension with its format, in the order the search tries them: the
// first existing "<name>.<extension>" wins.
inline constexpr Format kFormats[] = {
    {"json", ParseJson},
    {"toml", ParseToml},
    {"yaml", ParseYaml},
    {"yml", ParseYaml},
    {"properties", ParseProperties},
    {"props", ParseProperties},
    {"prop", ParseProperties},
    {"hcl", ParseHcl},
    {"dotenv", ParseDotenv},
    {"env", ParseDotenv},
    {"ini", ParseIni},
};

// The format of the extension `ext` (exact, lower case); null when there is
// none.
const Format* FormatOf(std::string_view ext);

// Parses `content` in the format of the extension `ext`; an unknown
// extension fails with "unsupported extension" and the extension quoted.
sys::Result<Table> ParseByExtension(std::string_view ext, std::string_view content);

}  // namespace cfg
