/*
 * Starts Xvfb as a child process and learns its display number through a pipe; the destructor
 * stops that child.
 */
#include "support/xvfb_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

#include "support/process.hpp"

namespace testing_support {

XvfbServer::XvfbServer() {
  using namespace std::chrono_literals;
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // -displayfd: the server takes the first free display and writes its
  // number to the descriptor once it accepts clients.
  pid_ = SpawnLogged(
      {ToolPath("Xvfb"), "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
      {{"PATH", "/usr/bin:/bin"}}, dir_ / "xvfb.log", ready[1]);
  ::close(ready[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd = {ready[0], POLLIN, 0};
    // The time left is worked out anew on each pass, so ten seconds bound the whole wait. A
    // negative timeout would make poll wait forever, hence the check before it.
    if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[16];
    const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
    // With our write end closed, a server that exits early gives end of file here.
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  ::close(ready[0]);
  while (!number.empty() && !std::isdigit(static_cast<unsigned char>(number.back()))) number.pop_back();
  if (number.empty()) {
    // A constructor that throws gets no destructor call, so the child is stopped here.
    StopProcess(pid_);
    throw std::runtime_error("Xvfb did not start: " + ReadFile(dir_ / "xvfb.log"));
  }
  // "99\n" was trimmed to "99", giving ":99".
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() { StopProcess(pid_); }

}  // namespace testing_support
