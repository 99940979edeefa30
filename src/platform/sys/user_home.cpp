/*
 * Finds the home directory by trying one source after another: the environment, getent, then a
 * shell. Run turns the several ways a helper program can fail into one error text, and the lookup
 * decides from it whether to go on. UserHome puts a process-wide memory in front of
 * LookUpUserHome.
 */
#include "sys/user_home.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "sys/error.hpp"
#include "sys/home.hpp"
#include "sys/run.hpp"

namespace sys {

namespace {

struct Output {
  // Set in addition to `error`, so that a caller can tell a missing program from one that failed.
  bool not_installed = false;
  std::string error;  // could not start, or ended with an error
  std::string out;    // its standard output
};

// Runs `argv` found through PATH and collects its standard output; a failed
// start or an unsuccessful end is the error.
Output Run(const std::vector<std::string>& argv) {
  Output result;
  const std::string& program = argv[0];
  Captured run = Capture(argv);
  result.out = std::move(run.out);
  // The order matters: `status` describes the program's end only when it was both started and
  // waited for.
  if (run.start_error != 0) {
    result.not_installed = run.start_error == ENOENT;
    result.error = program + ": " + Reason(run.start_error);
  } else if (run.wait_error != 0) {
    result.error = program + ": " + Reason(run.wait_error);
  } else if (WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) {
    result.error = program + ": exit status " + std::to_string(WEXITSTATUS(run.status));
  } else if (WIFSIGNALED(run.status)) {
    result.error = program + ": killed by signal " + std::to_string(WTERMSIG(run.status));
  }
  return result;
}

// Strips white space from both ends; the result is a view into `s`, which must outlive it. For "
// /home/a\n" the first kept index is 1 and the last 7, so 7 characters remain.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  std::size_t start = s.find_first_not_of(kSpace);
  if (start == std::string_view::npos) return {};
  return s.substr(start, s.find_last_not_of(kSpace) - start + 1);
}

// The sixth ":"-separated field of a passwd line, when it has more than five.
std::optional<std::string> PasswdHome(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    std::size_t colon = line.find(':', start);
    // Empty fields are kept, so positions hold: in "u:x:1000:1000::/home/u:/bin/sh" field 4 is
    // empty and field 5 is "/home/u".
    fields.push_back(line.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (fields.size() <= 5) return std::nullopt;
  return std::string(fields[5]);
}

}  // namespace

Result<std::string> LookUpUserHome() {
  if (Result<std::string> home = Home()) return home;

  Output passwd = Run({"getent", "passwd", std::to_string(::getuid())});
  // A getent that ran and failed ends the lookup with its error. The shell is asked only when
  // getent is not installed, or when its output is blank or has too few fields.
  if (!passwd.not_installed) {
    if (!passwd.error.empty()) return Error{passwd.error};
    std::string_view line = Trim(passwd.out);
    if (!line.empty()) {
      if (std::optional<std::string> home = PasswdHome(line)) return *std::move(home);
    }
  }

  // With "&&" a failed cd gives an unsuccessful exit status, and so an error instead of the
  // current directory.
  Output shell = Run({"sh", "-c", "cd && pwd"});
  if (!shell.error.empty()) return Error{shell.error};
  std::string_view home = Trim(shell.out);
  if (home.empty()) return Error{"blank output when reading home directory"};
  return std::string(home);
}

Result<std::string> UserHome() {
  static std::optional<std::string> kept;
  if (kept) return *kept;
  Result<std::string> lookup = LookUpUserHome();
  // A failure is not kept, so the next call runs the whole lookup again.
  if (lookup) kept = *lookup;
  return lookup;
}

}  // namespace sys
