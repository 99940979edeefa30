// YAML configuration through yaml-cpp. yaml-cpp gives plain scalars as their
// source text, so numbers and switches are resolved here by the YAML 1.2 core
// schema: "1.50" is the number 1.5 and "0x10" is 16, while "yes" and "on"
// stay text.

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "cfg/formats.hpp"
#include "sys/ascii.hpp"

namespace cfg {

namespace {

bool AllOf(std::string_view text, bool (*pred)(char)) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!pred(c)) return false;
  }
  return true;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// [-+]? ( "." [0-9]+ | [0-9]+ ( "." [0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
bool IsCoreFloat(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  std::size_t int_digits = 0, frac_digits = 0;
  while (i < s.size() && sys::IsAsciiDigit(s[i])) ++i, ++int_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && sys::IsAsciiDigit(s[i])) ++i, ++frac_digits;
  }
  if (int_digits == 0 && frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (!AllOf(s.substr(i), sys::IsAsciiDigit)) return false;
    return true;
  }
  return i == s.size();
}

std::string Unsigned(std::string_view digits, int base, std::string_view original) {
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::string(original);
  return std::to_string(value);
}

std::string Float(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  const std::optional<double> value = FloatFromText(s);
  return value ? FloatText(*value) : std::string(s);
}

// The YAML 1.2 core schema's reading of a plain scalar.
Node ResolvePlain(const std::string& s) {
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return Node::Other();
  if (s == "true" || s == "True" || s == "TRUE") return Node::Text("true");
  if (s == "false" || s == "False" || s == "FALSE") return Node::Text("false");
  std::string_view v = s;
  if (v.size() > 2 && v.substr(0, 2) == "0o" && AllOf(v.substr(2), IsOctal)) {
    return Node::Text(Unsigned(v.substr(2), 8, v));
  }
  if (v.size() > 2 && v.substr(0, 2) == "0x" && AllOf(v.substr(2), sys::IsAsciiHexDigit)) {
    return Node::Text(Unsigned(v.substr(2), 16, v));
  }
  std::string_view digits = v;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
  if (AllOf(digits, sys::IsAsciiDigit)) {
    std::int64_t value = 0;
    std::string_view signed_digits = v[0] == '+' ? digits : v;
    auto [end, ec] = std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
    if (ec == std::errc()) return Node::Text(IntegerText(value));
    return Node::Text(Float(v));  // an integer too large for 64 bits
  }
  if (IsCoreFloat(v)) return Node::Text(Float(v));
  if (v == ".inf" || v == ".Inf" || v == ".INF" || v == "+.inf" || v == "+.Inf" || v == "+.INF") {
    return Node::Text(FloatText(HUGE_VAL));
  }
  if (v == "-.inf" || v == "-.Inf" || v == "-.INF") return Node::Text(FloatText(-HUGE_VAL));
  if (v == ".nan" || v == ".NaN" || v == ".NAN") return Node::Text(FloatText(NAN));
  return Node::Text(s);
}

// Too deep, or aliases expanding past the node budget: the reason says which.
struct TooMuch {
  std::string reason;
};

class Converter {
 public:
  explicit Converter(std::size_t budget) : budget_(budget) {}

  Table Map(const YAML::Node& map, int depth) {
    if (depth >= kMaxTableDepth) throw TooMuch{"mappings nested too deep"};
    Table table;
    for (const auto& entry : map) {
      Spend();
      // Copies: the iterator hands out a pair that lives only until the next step.
      YAML::Node key = entry.first;
      YAML::Node value = entry.second;
      if (!key.IsScalar()) continue;  // a complex key cannot be looked up
      Put(table, key.Scalar(), Value(value, depth));
    }
    return table;
  }

 private:
  Node Value(const YAML::Node& node, int depth) {
    switch (node.Type()) {
      case YAML::NodeType::Scalar:
        // A quoted scalar ("!") or one tagged as a string is text as written.
        if (node.Tag() == "!" || node.Tag() == "tag:yaml.org,2002:str") return Node::Text(node.Scalar());
        return ResolvePlain(node.Scalar());
      case YAML::NodeType::Map: return Node::Nested(Map(node, depth + 1));
      default:  // null, sequences
        return Node::Other();
    }
  }

  void Spend() {
    if (budget_ == 0) throw TooMuch{"aliases expand to more entries than the file has bytes"};
    --budget_;
  }

  std::size_t budget_;
};

}  // namespace

sys::Result<Table> ParseYaml(std::string_view content) {
  try {
    YAML::Node root = YAML::Load(std::string(content));
    if (root.IsNull()) return Table{};
    if (!root.IsMap()) return sys::Error{"the top level is not a mapping"};
    // Without aliases a file cannot hold more entries than it has bytes; the
    // budget stops aliases that repeat a mapping from blowing it up.
    return Converter(content.size() + 16).Map(root, 0);
  } catch (const YAML::Exception& error) {
    // The mark counts from 0, and is unset for errors of no place.
    if (error.mark.is_null()) return sys::Error{error.msg};
    return sys::Error{"line " + std::to_string(error.mark.line + 1) + ", column " +
                      std::to_string(error.mark.column + 1) + ": " + error.msg};
  } catch (const TooMuch& too_much) {
    return sys::Error{too_much.reason};
  }
}

}  // namespace cfg
