#pragma once
// A strict JSON reader (RFC 8259) that builds a value tree of the whole input.
//
// Unlike the usual libraries it never rejects a document for its string bytes:
// invalid UTF-8 and lone surrogate escapes become U+FFFD, and an object keeps
// every member in document order, duplicates included. Parsing, copying and
// destroying are iterative, so a tree as deep as the nesting limit cannot
// overflow the stack.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sys/result.hpp"

namespace json {

// Arrays and objects nested deeper than this make the input invalid.
inline constexpr std::size_t kMaxContainerDepth = 10000;

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Value {
  Kind kind = Kind::Null;
  bool boolean = false;                                // Bool
  std::string text;                                    // String: decoded; Number: as written
  std::vector<Value> items;                            // Array
  std::vector<std::pair<std::string, Value>> members;  // Object, document order

  Value() = default;
  explicit Value(Kind k) : kind(k) {}
  Value(const Value& other);
  Value(Value&& other) noexcept = default;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept = default;
  ~Value();

  // A Number's value; out-of-range magnitudes give ±infinity or ±0.
  // 0 for any other kind. Fails only when the C locale that keeps the
  // conversion's decimal point "." cannot be made (out of memory).
  sys::Result<double> Number() const;
  // A Number written as an integer (no fraction, no exponent) that fits;
  // nullopt otherwise.
  std::optional<std::int64_t> Integer() const;
};

// The value of the whole input, white space allowed only around it; nullopt
// when the input is not exactly one JSON value.
std::optional<Value> Parse(std::string_view input);

}  // namespace json
