/*
 * Starts a program with its standard output on a pipe, reads the pipe until it ends or the time
 * limit passes, then reaps the program. SpawnSettings prepares the redirections and signal setup,
 * and must live until the spawn call returns. This process closes its own write end right after
 * the spawn, because the pipe reports its end only once no write end is open. Whatever stops the
 * reading early leaves the result incomplete, which is what leads to the kill.
 */
#include "sys/run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace sys {

namespace {

// How the helper program starts: standard input and standard error on
// /dev/null, standard output into `out`. This process ignores SIGXFSZ for
// itself (sys/process_start.hpp); the program gets the signal's usual effect
// back. Each step can fail (out of memory): error() is the first failure.
class SpawnSettings {
 public:
  explicit SpawnSettings(int out) {
    // The posix_spawn functions return their error number instead of setting errno, so the results
    // go straight to Check.
    Check(posix_spawn_file_actions_init(&actions_), actions_made_);
    Check(posix_spawnattr_init(&attributes_), attributes_made_);
    // With either object not initialised, the calls below must not touch it.
    if (error_ != 0) return;
    Check(posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    // The pipe's own descriptors are close-on-exec; the copy made here is not, so the program
    // keeps only its standard output.
    Check(posix_spawn_file_actions_adddup2(&actions_, out, STDOUT_FILENO));
    Check(posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0));
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    // An ignored signal stays ignored across exec, so it has to be reset by name; the set takes
    // effect only with the flag given next.
    Check(posix_spawnattr_setsigdefault(&attributes_, &defaults));
    Check(posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF));
  }
  ~SpawnSettings() {
    if (attributes_made_) posix_spawnattr_destroy(&attributes_);
    if (actions_made_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  int error() const { return error_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  // Keeps the first failure; later results do not overwrite it.
  void Check(int result) {
    if (error_ == 0) error_ = result;
  }
  // Also records whether the object was made, so that the destructor destroys only what was
  // initialised.
  void Check(int result, bool& made) {
    made = result == 0;
    Check(result);
  }

  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
  bool actions_made_ = false;
  bool attributes_made_ = false;
  int error_ = 0;
};

}  // namespace

// `argv` must hold at least the program's name, as its first element is what gets looked up and
// started.
Captured Capture(const std::vector<std::string>& argv, std::optional<std::chrono::milliseconds> limit,
                 std::size_t max_bytes) {
  Captured result;
  int fds[2];
  // Close-on-exec from the start, so that a program started by another thread at this moment does
  // not inherit the write end and keep the pipe open.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.start_error = errno;
    return result;
  }
  std::vector<char*> args;
  // The pointers refer to the caller's strings, which stay in place until the spawn is done.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int spawned = 0;
  {
    const SpawnSettings settings(fds[1]);
    spawned = settings.error();
    if (spawned == 0) {
      spawned = ::posix_spawnp(&pid, args[0], settings.actions(), settings.attributes(), args.data(), environ);
    }
  }
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    result.start_error = spawned;
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
  for (;;) {
    int timeout = -1;  // no limit: wait as long as the output takes
    if (limit) {
      // Worked out afresh on each round, so that neither interruptions nor a steady trickle of
      // output extends the limit. Less than a whole millisecond left counts as none.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      timeout = static_cast<int>(left.count());
    }
    pollfd poll_fd{fds[0], POLLIN, 0};
    int ready = ::poll(&poll_fd, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    // Zero is the limit reached, below zero a failed poll; both leave `complete` false.
    if (ready <= 0) break;
    char buffer[4096];
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Only a read of 0 bytes is the end of the output; a read error is not.
      result.complete = n == 0;
      break;
    }
    // Reading goes on past the bound so that the program is not blocked on a full pipe. The last
    // append may overshoot: with a bound of 5000, two full reads hold 8192 bytes, which are cut to
    // 5000 below.
    if (result.out.size() < max_bytes) result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  // The program has not been waited for yet, so its pid cannot have passed to another process.
  if (!result.complete) ::kill(pid, SIGKILL);
  while (::waitpid(pid, &result.status, 0) < 0) {
    if (errno != EINTR) {
      result.wait_error = errno;
      result.status = 0;
      break;
    }
  }
  if (result.out.size() > max_bytes) result.out.resize(max_bytes);
  return result;
}

}  // namespace sys
