/*
 * Starts child processes for the tests, either to their end with the output collected or in the
 * background with it logged to a file. RunProcess and SpawnLogged build the argument and
 * environment arrays before fork, so the child has only descriptors to arrange before it becomes
 * the program, and ends with 127 if execve fails. The caller holds the pid of a background child;
 * StillRunning and StopProcess set it to -1 once the child is reaped, as the kernel may then give
 * the number to another process.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "support/counters.hpp"
#include "support/poll.hpp"

namespace testing_support {

std::vector<std::string> EnvironmentStrings(const Environment& env) {
  std::vector<std::string> vars;
  for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
  return vars;
}

// The first folder in the list that has an executable of this name wins, so /usr/bin goes before
// /usr/local/bin. PATH plays no part.
std::string ToolPath(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    const std::string candidate = dir + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error(name + " is not installed (scripts/install-deps --tests installs it)");
}

std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    // Nothing can be escaped inside single quotes, so the quote closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const Environment& env, const std::string& input,
                         int timeout_seconds, const ChildSetup& setup) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps these descriptors out of the program, while the copies dup2 makes at 0, 1
  // and 2 stay open. A program that held in[1] itself would never see its standard input end.
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> args = argv;
  std::vector<std::string> vars = EnvironmentStrings(env);
  auto c_args = CStrings(args);
  auto c_vars = CStrings(vars);

  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    if (setup) setup();
    ::execve(c_args[0], c_args.data(), c_vars.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::signal(SIGPIPE, SIG_IGN);
  if (!input.empty()) {
    [[maybe_unused]] ssize_t n = ::write(in[1], input.data(), input.size());
  }
  ::close(in[1]);

  ProcessResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // Both streams are read side by side: a program blocked on a full error pipe would never get to
  // close its output. The loop ends at end of file on both, so a grandchild that keeps a write end
  // open prolongs it.
  int open_fds = 2;
  while (open_fds > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      // Output still in the pipes is dropped, and the status below becomes 128 + 9 = 137.
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A pipe whose writers are gone may report POLLHUP without POLLIN; the read then returns 0
      // and closes the stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(fds[i].fd);
        // poll passes over a negative descriptor, so the other stream can go on alone.
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  PassOnLostCounters(argv[0], result.err);
  return result;
}

int SignalWhenHeld(int signal, const std::function<void(const std::function<void()>& hold)>& body) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    // The byte leaves from the point the body chose, so the signal cannot come before it. pause
    // returns once a handler has run, hence the loop: the child leaves it only by ending.
    body([&] {
      [[maybe_unused]] ssize_t sent = ::write(ready[1], "x", 1);
      for (;;) ::pause();
    });
    ::_exit(3);
  }
  ::close(ready[1]);
  char byte = 0;
  // The parent has closed its own write end, so a child that ends without holding gives end of
  // file here.
  if (::read(ready[0], &byte, 1) == 1) ::kill(child, signal);  // else it ended without holding
  ::close(ready[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

pid_t SpawnLogged(const std::vector<std::string>& argv, const Environment& env, const std::string& log, int keep_fd) {
  std::vector<std::string> args = argv;
  std::vector<std::string> vars = EnvironmentStrings(env);
  std::vector<char*> c_args = CStrings(args);
  std::vector<char*> c_vars = CStrings(vars);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setsid();
    const int null = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Descriptor flags belong to each process's own table, so clearing close-on-exec here leaves
    // the parent's descriptor as it was.
    if (keep_fd >= 0) ::fcntl(keep_fd, F_SETFD, 0);
    ::execve(c_args[0], c_args.data(), c_vars.data());
    ::_exit(127);
  }
  return pid;
}

bool StillRunning(pid_t& pid) {
  // waitpid would take 0 or -1 to mean a whole group of children and reap one that belongs to
  // another test step.
  if (pid <= 0) return false;
  if (::waitpid(pid, nullptr, WNOHANG) == 0) return true;
  pid = -1;
  return false;
}

void StopProcess(pid_t& pid) {
  using namespace std::chrono_literals;
  if (!StillRunning(pid)) return;
  ::kill(pid, SIGTERM);
  // The check itself reaps the child, so when it succeeds pid is already -1 and only a child that
  // outlasts the two seconds is killed.
  if (!PollUntil([&] { return !StillRunning(pid); }, 2s)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
}

Environment VrekEnv(const std::string& home, const std::map<std::string, std::optional<std::string>>& changes) {
  const char* path = std::getenv("PATH");
  // Nothing but PATH comes from the test's own environment, so settings of the machine do not
  // reach the program unless the caller adds them.
  Environment env = {{"HOME", home}, {"PATH", path ? path : "/usr/bin:/bin"}, {"TERM", "xterm"}};
  for (const auto& [k, v] : changes) {
    if (v) {
      env[k] = *v;
    } else {
      env.erase(k);
    }
  }
  return env;
}

ProcessResult RunVrek(const std::vector<std::string>& args, const Environment& env, const std::string& input,
                      const ChildSetup& setup) {
  std::vector<std::string> argv = {VREK_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, env, input, 30, setup);
}

}  // namespace testing_support
