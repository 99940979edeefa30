#include "cfg/table.hpp"

#include <charconv>

namespace cfg {

Node Node::Text(std::string text) {
  Node node;
  node.text = std::move(text);
  return node;
}

Node Node::Other() { return Node{}; }

Node Node::Nested(Table table) {
  Node node;
  node.table = std::make_unique<Table>(std::move(table));
  return node;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

void Put(Table& table, std::string_view key, Node node) {
  table.insert_or_assign(Lower(key), std::move(node));
}

std::string IntegerText(std::int64_t value) { return std::to_string(value); }

std::string FloatText(double value) {
  if (value == 0) return "0";  // also for -0: no sign on a zero
  // The largest finite double has 309 digits before the point; the smallest
  // subnormal needs 1074 after it.
  char buffer[1200];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return {};
  return std::string(buffer, end);
}

std::string Lookup(const Table& table, std::string_view key) {
  if (auto it = table.find(std::string(key)); it != table.end()) return it->second.text;
  const Table* current = &table;
  const Node* found = nullptr;
  for (std::size_t start = 0;;) {
    std::size_t dot = key.find('.', start);
    std::string_view name = key.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (current == nullptr) return {};
    auto it = current->find(std::string(name));
    if (it == current->end()) return {};
    found = &it->second;
    if (dot == std::string_view::npos) break;
    current = found->table.get();
    start = dot + 1;
  }
  return found->text;
}

}  // namespace cfg
