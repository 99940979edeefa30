#pragma once
// Runs a program to its end with pipes for its three standard streams, or in
// the background for as long as a test needs it.

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

using Environment = std::map<std::string, std::string>;

// `env` as the NAME=value strings of a process's environment.
std::vector<std::string> EnvironmentStrings(const Environment& env);
// The path of the program `name` in the usual binary folders; throws, with
// the reason, when it is not installed.
std::string ToolPath(const std::string& name);
// `word` quoted for a POSIX shell: it stays one word, taken literally.
std::string ShellQuote(const std::string& word);
// An argument or environment list as execve takes it: pointers to the
// strings' own buffers, then a null pointer. `strings` must outlive it.
std::vector<char*> CStrings(std::vector<std::string>& strings);

// Runs in the child just before the program starts, its standard streams in
// place: to close one of them or to lower a resource limit. Only system calls
// belong here, as the child of a threaded parent may not allocate.
using ChildSetup = std::function<void()>;

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs argv[0] (a path) with exactly `env` as its environment and `input` on
// standard input; no terminal is attached. Kills it after `timeout_seconds`.
// Passes on what it says of coverage counters it could not write
// (support/counters.hpp).
ProcessResult RunProcess(const std::vector<std::string>& argv, const Environment& env, const std::string& input = "",
                         int timeout_seconds = 30, const ChildSetup& setup = {});

// The environment a whole-program test gives vrek: HOME, PATH and TERM, then
// `changes` (nullopt removes a variable).
Environment VrekEnv(const std::string& home, const std::map<std::string, std::optional<std::string>>& changes = {});

// Runs `body` in a child process and sends it `signal` once it calls the
// `hold` it is given, which then waits for that signal. The child's wait
// status; a child that returns from `body` instead ends with status 3.
int SignalWhenHeld(int signal, const std::function<void(const std::function<void()>& hold)>& body);

// Starts argv[0] (a path) in the background with exactly `env`, in a session
// of its own, standard input from /dev/null and both outputs to the file
// `log`. `keep_fd` stays open in the child under its own number.
pid_t SpawnLogged(const std::vector<std::string>& argv, const Environment& env, const std::string& log,
                  int keep_fd = -1);
// Whether `pid` still runs; reaps it, and forgets it (-1), once it has ended.
bool StillRunning(pid_t& pid);
// Ends `pid`: SIGTERM, a bounded wait, then SIGKILL.
void StopProcess(pid_t& pid);

// Runs the built vrek with `args` (after the program name).
ProcessResult RunVrek(const std::vector<std::string>& args, const Environment& env, const std::string& input = "",
                      const ChildSetup& setup = {});

}  // namespace testing_support
