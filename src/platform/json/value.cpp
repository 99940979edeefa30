// The value tree's copy and destruction, done with an explicit work list
// instead of recursion, and the number conversions.

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "json/json.hpp"
#include "sys/error.hpp"

namespace json {

namespace {

void CopyScalars(const Value& from, Value& to) {
  to.kind = from.kind;
  to.boolean = from.boolean;
  to.text = from.text;
}

}  // namespace

Value::Value(const Value& other) {
  // Each entry is a node whose scalars are copied and whose children are
  // still to be made. A node's child vectors are sized once, before pointers
  // into them are taken, so those pointers stay valid.
  std::vector<std::pair<const Value*, Value*>> work{{&other, this}};
  while (!work.empty()) {
    auto [from, to] = work.back();
    work.pop_back();
    CopyScalars(*from, *to);
    to->items.resize(from->items.size());
    for (std::size_t i = 0; i < from->items.size(); ++i) {
      work.emplace_back(&from->items[i], &to->items[i]);
    }
    to->members.reserve(from->members.size());
    for (const auto& member : from->members) to->members.emplace_back(member.first, Value());
    for (std::size_t i = 0; i < from->members.size(); ++i) {
      work.emplace_back(&from->members[i].second, &to->members[i].second);
    }
  }
}

Value& Value::operator=(const Value& other) {
  if (this != &other) *this = Value(other);
  return *this;
}

Value::~Value() {
  if (items.empty() && members.empty()) return;
  // Detach the children into a flat list; each node taken from it gives up
  // its own children before it is destroyed, so no destructor recurses.
  std::vector<Value> pending;
  auto detach = [&pending](Value& node) {
    for (auto& item : node.items) pending.push_back(std::move(item));
    for (auto& member : node.members) pending.push_back(std::move(member.second));
    node.items.clear();
    node.members.clear();
  };
  detach(*this);
  while (!pending.empty()) {
    Value node = std::move(pending.back());
    pending.pop_back();
    detach(node);
  }
}

sys::Result<double> Value::Number() const {
  if (kind != Kind::Number) return 0.0;
  // strtod_l in the C locale: the decimal point is always ".", and an
  // overflow or underflow still gives the nearest value (±HUGE_VAL, ±0).
  struct CLocale {
    locale_t locale;
    int error;  // newlocale's, when it could not make one
  };
  static const CLocale c = [] {
    const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return CLocale{locale, locale == locale_t{} ? errno : 0};
  }();
  if (c.locale == locale_t{}) return sys::Error{"newlocale C: " + sys::Reason(c.error), c.error};
  return strtod_l(text.c_str(), nullptr, c.locale);
}

std::optional<std::int64_t> Value::Integer() const {
  if (kind != Kind::Number || text.find_first_of(".eE") != std::string::npos) return std::nullopt;
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace json
