#pragma once
// How a run of a command tree ended: the action's exit status, or the error
// of a wrong command line, which the parser has already printed with its
// follow-up (the usage block, or where to find it).

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace cli {

// A command line the tree refuses: a word that names no subcommand of the
// root, or a flag word the command found does not accept.
struct CommandLineError {
  std::string message;  // what the parser printed after "Error: "
};

class [[nodiscard]] Outcome {
 public:
  // Implicit on purpose, so that a run returns its status or its error as
  // it is.
  Outcome(int status) : status_(status) {}
  Outcome(CommandLineError error) : error_(std::move(error)) {}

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

 private:
  int status_ = 0;
  std::optional<CommandLineError> error_;
};

}  // namespace cli
