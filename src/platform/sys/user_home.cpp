#include "sys/user_home.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "sys/error.hpp"
#include "sys/home.hpp"

extern char** environ;

namespace sys {

namespace {

struct Output {
  bool not_installed = false;
  std::string error;  // could not start, or ended with an error
  std::string out;    // its standard output
};

// Runs `argv` found through PATH, without a shell, with standard input and
// standard error on /dev/null, and collects its standard output.
Output Run(const std::vector<std::string>& argv) {
  Output result;
  const std::string& program = argv[0];
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.error = program + ": " + Reason(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawn_error = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawn_error != 0) {
    ::close(pipe_fds[0]);
    result.not_installed = spawn_error == ENOENT;
    result.error = program + ": " + Reason(spawn_error);
    return result;
  }

  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = program + ": " + Reason(errno);
      return result;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    result.error = program + ": exit status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    result.error = program + ": killed by signal " + std::to_string(WTERMSIG(status));
  }
  return result;
}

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
    fields.push_back(line.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (fields.size() <= 5) return std::nullopt;
  return std::string(fields[5]);
}

HomeLookup Success(std::string home) { return HomeLookup{std::move(home), {}}; }
HomeLookup Failure(std::string error) { return HomeLookup{{}, std::move(error)}; }

}  // namespace

HomeLookup LookUpUserHome() {
  if (std::optional<std::string> home = Home()) return Success(*home);

  Output passwd = Run({"getent", "passwd", std::to_string(::getuid())});
  if (!passwd.not_installed) {
    if (!passwd.error.empty()) return Failure(passwd.error);
    std::string_view line = Trim(passwd.out);
    if (!line.empty()) {
      if (std::optional<std::string> home = PasswdHome(line)) return Success(*home);
    }
  }

  Output shell = Run({"sh", "-c", "cd && pwd"});
  if (!shell.error.empty()) return Failure(shell.error);
  std::string_view home = Trim(shell.out);
  if (home.empty()) return Failure("blank output when reading home directory");
  return Success(std::string(home));
}

HomeLookup UserHome() {
  static std::optional<std::string> kept;
  if (kept) return Success(*kept);
  HomeLookup lookup = LookUpUserHome();
  if (lookup.ok()) kept = lookup.home;
  return lookup;
}

}  // namespace sys
