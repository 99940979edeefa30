#pragma once
// A value, or the text of the error that kept it from being made.

#include <optional>
#include <string>
#include <utility>

namespace markdown {

template <typename T>
struct Result {
  std::optional<T> value;
  std::string error;  // set when there is no value

  static Result Ok(T v) { return Result{std::move(v), {}}; }
  static Result Fail(std::string text) { return Result{std::nullopt, std::move(text)}; }
  explicit operator bool() const { return value.has_value(); }
};

}  // namespace markdown
