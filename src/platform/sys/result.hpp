#pragma once
// The outcome of an operation that can fail: its value, or the text of the
// error that kept it from being made. The text is formed once, where the step
// failed ("open <path>: <reason>", see sys/error.hpp), and callers pass it on
// or decide what it means; they never rebuild it.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace sys {

// The error side of a Result, so that `return sys::Error{text};` reads as what
// it is whatever the value type. `code` keeps the error number of a failed
// system request, for callers that decide by the cause (0 when there is none).
struct Error {
  std::string text;
  int code = 0;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  // Implicit on purpose, so that a function returns its value or a
  // sys::Error as it is.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(value()); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::move(std::get<0>(state_));
  }

  // The error text; empty when the operation succeeded.
  const std::string& error() const {
    static const std::string kNone;
    return ok() ? kNone : std::get<1>(state_).text;
  }
  // The error number behind the failure; 0 on success or when there is none.
  int error_code() const { return ok() ? 0 : std::get<1>(state_).code; }
  // The whole error, text and number, to hand on as another Result's.
  Error failure() const { return ok() ? Error{} : std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// An operation with nothing to return but success or its error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  // Implicit on purpose, as above.
  Result(Error error) : error_(std::move(error.text)), code_(error.code), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }
  int error_code() const { return code_; }
  Error failure() const { return {error_, code_}; }

 private:
  std::string error_;
  int code_ = 0;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace sys
