// JSON configuration through our own reader: an object at the top; of keys
// repeated in one object the last one counts.

#include <optional>
#include <string>

#include "cfg/formats.hpp"
#include "json/json.hpp"

namespace cfg {

namespace {

// Objects nested deeper than kMaxTableDepth, or a number that cannot be
// converted, fail the read, for the reason it holds.
struct Unreadable {
  std::string reason;
};

Node Convert(const json::Value& value, int depth);

Table ConvertObject(const json::Value& object, int depth) {
  if (depth >= kMaxTableDepth) throw Unreadable{"objects nested too deep"};
  Table table;
  for (const auto& [key, member] : object.members) Put(table, key, Convert(member, depth + 1));
  return table;
}

Node Convert(const json::Value& value, int depth) {
  switch (value.kind) {
    case json::Kind::String: return Node::Text(value.text);
    case json::Kind::Bool: return Node::Text(value.boolean ? "true" : "false");
    case json::Kind::Number: {
      if (auto integer = value.Integer()) return Node::Text(IntegerText(*integer));
      const sys::Result<double> number = value.Number();
      if (!number) throw Unreadable{number.error()};
      return Node::Text(FloatText(*number));
    }
    case json::Kind::Object: return Node::Nested(ConvertObject(value, depth));
    default:  // null, arrays
      return Node::Other();
  }
}

}  // namespace

sys::Result<Table> ParseJson(std::string_view content) {
  std::optional<json::Value> value = json::Parse(content);
  if (!value) return sys::Error{"invalid JSON"};
  if (value->kind != json::Kind::Object) return sys::Error{"the top level is not an object"};
  try {
    return ConvertObject(*value, 0);
  } catch (const Unreadable& unreadable) {
    return sys::Error{unreadable.reason};
  }
}

}  // namespace cfg
