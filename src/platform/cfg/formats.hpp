#pragma once
// The parsers of the configuration formats. Each takes the whole file content
// and gives its key table (keys lower-cased, nested tables included), or
// nullopt when the content is not valid in that format. Each is total: any
// bytes give an answer, without deep recursion.

#include <optional>
#include <string_view>

#include "cfg/table.hpp"

namespace cfg {

std::optional<Table> ParseJson(std::string_view content);  // an object at the top
std::optional<Table> ParseToml(std::string_view content);
std::optional<Table> ParseYaml(std::string_view content);  // a mapping, or empty
std::optional<Table> ParseProperties(std::string_view content);
std::optional<Table> ParseHcl(std::string_view content);
std::optional<Table> ParseDotenv(std::string_view content);
std::optional<Table> ParseIni(std::string_view content);  // keys as section.key

// A configuration format: the file name extension that names it (exact,
// lower case) and its parser.
struct Format {
  std::string_view extension;
  std::optional<Table> (*parse)(std::string_view content);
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

// Parses `content` in the format of the extension `ext` (exact, lower case);
// nullopt for an unknown extension too.
std::optional<Table> ParseByExtension(std::string_view ext, std::string_view content);

}  // namespace cfg
