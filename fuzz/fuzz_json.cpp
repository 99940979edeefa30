// The JSON reader on arbitrary bytes: no crash, no leak, and an accepted
// document's tree survives a deep copy intact.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.hpp"

namespace {

// Compares two trees without recursion.
bool SameTree(const json::Value& a, const json::Value& b) {
  // Pairs still to compare wait on the heap, so deep nesting cannot exhaust the call stack.
  std::vector<std::pair<const json::Value*, const json::Value*>> work{{&a, &b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    // Equal sizes must be established here, because the loops below index y by x's counts.
    if (x->kind != y->kind || x->boolean != y->boolean || x->text != y->text || x->items.size() != y->items.size() ||
        x->members.size() != y->members.size()) {
      return false;
    }
    for (std::size_t i = 0; i < x->items.size(); ++i) work.emplace_back(&x->items[i], &y->items[i]);
    for (std::size_t i = 0; i < x->members.size(); ++i) {
      // Members are matched by position, so the same keys in another order count as a difference.
      if (x->members[i].first != y->members[i].first) return false;
      work.emplace_back(&x->members[i].second, &y->members[i].second);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::optional<json::Value> value = json::Parse(input);
  // Rejecting the input is a valid outcome; only accepted documents are checked further.
  if (!value) return 0;
  const json::Value copy = *value;
  if (!SameTree(*value, copy)) std::abort();
  // The conversions run only on numbers, and their results are dropped: they just have to return
  // without crashing.
  if (value->kind == json::Kind::Number) {
    (void)value->Number();
    (void)value->Integer();
  }
  return 0;
}
