#pragma once
// How a run of a command tree ended: the action's exit status, or a
// command-line error with its kind, so that the caller decides what a wrong
// command line means without reading the message.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace cli {

enum class ErrorKind {
  kUnknownCommand,  // the root was given a word that names no subcommand
  kBadFlag,         // a flag word the command found does not accept
};

struct Error {
  ErrorKind kind;
  std::string message;  // what the parser printed after "Error: "
};

class [[nodiscard]] Outcome {
 public:
  Outcome(int status) : status_(status) {}            // NOLINT: implicit on purpose
  Outcome(Error error) : error_(std::move(error)) {}  // NOLINT

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  // The action's exit status; 0 when help was printed.
  int operator*() const {
    assert(ok());
    return status_;
  }
  // The error's message; empty when the run had none.
  const std::string& error() const {
    static const std::string kNone;
    return error_ ? error_->message : kNone;
  }
  const Error& failure() const {
    assert(!ok());
    return *error_;
  }

 private:
  int status_ = 0;
  std::optional<Error> error_;
};

}  // namespace cli
