#include "widgets/clipboard.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "widgets/textinput.hpp"

extern char** environ;

namespace widgets {
namespace {

// More than any single-line input needs; a larger clipboard is cut here.
constexpr std::size_t kMaxPaste = 64 * 1024;

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The full path of `program` in one of PATH's directories, or empty.
std::string FindOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) {
    return "";
  }
  std::string_view dirs(path);
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) {
      return "";
    }
    dirs.remove_prefix(colon + 1);
  }
}

// Runs `argv` with its standard output into a pipe and the other two streams
// on /dev/null, so it can neither steal keys nor write on the screen. Returns
// its output when it exits with status 0 within `limit`.
std::optional<std::string> Capture(const std::vector<std::string>& argv,
                                   std::chrono::milliseconds limit) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return std::nullopt;
  }

  std::string out;
  bool complete = false;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                      std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd poll_fd{fds[0], POLLIN, 0};
    int ready = poll(&poll_fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      break;
    }
    char buffer[4096];
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      complete = n == 0;
      break;
    }
    if (out.size() < kMaxPaste) {
      out.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fds[0]);
  if (!complete) {
    kill(pid, SIGKILL);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  if (out.size() > kMaxPaste) {
    out.resize(kMaxPaste);
  }
  return out;
}

}  // namespace

std::optional<std::string> ReadClipboard(std::chrono::milliseconds limit) {
  std::vector<std::vector<std::string>> tools;
  if (IsSet("WAYLAND_DISPLAY")) {
    tools.push_back({"wl-paste", "--no-newline"});
  }
  if (IsSet("DISPLAY")) {
    tools.push_back({"xclip", "-selection", "clipboard", "-o"});
    tools.push_back({"xsel", "--clipboard", "--output"});
  }
  for (std::vector<std::string> tool : tools) {
    std::string path = FindOnPath(tool[0]);
    if (path.empty()) {
      continue;
    }
    tool[0] = path;
    if (std::optional<std::string> text = Capture(tool, limit)) {
      return text;
    }
  }
  return std::nullopt;
}

term::Cmd PasteCmd(int input) {
  return term::Task([input] {
    return term::Msg(PasteMsg{input, ReadClipboard().value_or("")});
  });
}

}  // namespace widgets
