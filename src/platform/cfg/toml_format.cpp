// TOML configuration through toml++, used header-only in its exception build.

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <vector>

#include "cfg/formats.hpp"

namespace cfg {

namespace {

struct TooDeep {};

Table ConvertTable(const toml::table& table, int depth);

Node Convert(const toml::node& node, int depth) {
  if (auto text = node.value_exact<std::string>()) return Node::Text(*text);
  if (auto flag = node.value_exact<bool>()) return Node::Text(*flag ? "true" : "false");
  if (auto integer = node.value_exact<std::int64_t>()) return Node::Text(IntegerText(*integer));
  if (auto number = node.value_exact<double>()) return Node::Text(FloatText(*number));
  if (const toml::table* table = node.as_table()) return Node::Nested(ConvertTable(*table, depth + 1));
  return Node::Other();  // arrays, dates and times
}

Table ConvertTable(const toml::table& table, int depth) {
  if (depth >= kMaxDepth) throw TooDeep{};
  // toml++ iterates in key order; keys that differ only in letter case meet
  // in one lower-cased key, where the later one in the file should win.
  std::vector<std::pair<std::string_view, const toml::node*>> entries;
  for (auto&& [key, node] : table) entries.emplace_back(key.str(), &node);
  auto position = [](const toml::node* node) {
    const auto& begin = node->source().begin;
    return std::pair(begin.line, begin.column);
  };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const auto& a, const auto& b) { return position(a.second) < position(b.second); });
  Table out;
  for (const auto& [key, node] : entries) Put(out, key, Convert(*node, depth));
  return out;
}

}  // namespace

std::optional<Table> ParseToml(std::string_view content) {
  try {
    toml::table table = toml::parse(content);
    return ConvertTable(table, 0);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  } catch (const TooDeep&) {
    return std::nullopt;
  }
}

}  // namespace cfg
