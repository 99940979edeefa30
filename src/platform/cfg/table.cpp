#include "cfg/table.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "sys/ascii.hpp"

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

void Put(Table& table, std::string_view key, Node node) {
  table.insert_or_assign(sys::AsciiLower(key), std::move(node));
}

std::string IntegerText(std::int64_t value) { return std::to_string(value); }

std::string FloatText(double value) {
  if (value == 0) return "0";  // also for -0: no sign on a zero
  // The shortest digits that read back as `value`, as "d.ddde±x"; fixed
  // notation would spell out every digit of a large value's binary form
  // instead ("1e23" as "99999999999999991611392").
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return {};
  std::string_view written(buffer, static_cast<std::size_t>(end - buffer));
  std::size_t e = written.find('e');
  if (e == std::string_view::npos) return std::string(written);  // inf, nan
  std::string out;
  std::string_view mantissa = written.substr(0, e);
  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  std::string_view exponent_text = written.substr(e + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  // The point sits after the first digit, moved by the exponent.
  const int point = exponent + 1;
  const int count = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= count) {
    out += digits + std::string(static_cast<std::size_t>(point - count), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::optional<double> FloatFromText(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out of range: from_chars leaves the value alone. strtod, given the same
  // well-formed digits, saturates as the value demands: to an infinity when
  // too large, to zero (or the nearest subnormal) when too small, whether the
  // text says so with an exponent or with many leading zeros.
  if (ec == std::errc::result_out_of_range) {
    const std::string digits(text.data(), end);
    value = std::strtod(digits.c_str(), nullptr);
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return value;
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
