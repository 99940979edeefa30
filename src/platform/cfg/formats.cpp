#include "cfg/formats.hpp"

namespace cfg {

std::optional<Table> ParseByExtension(std::string_view ext, std::string_view content) {
  if (ext == "json") return ParseJson(content);
  if (ext == "toml") return ParseToml(content);
  if (ext == "yaml" || ext == "yml") return ParseYaml(content);
  if (ext == "properties" || ext == "props" || ext == "prop") return ParseProperties(content);
  if (ext == "hcl") return ParseHcl(content);
  if (ext == "dotenv" || ext == "env") return ParseDotenv(content);
  if (ext == "ini") return ParseIni(content);
  return std::nullopt;
}

}  // namespace cfg
