#include "term/signals.hpp"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <mutex>

#include "sys/write.hpp"
#include "term/parking.hpp"
#include "term/tty.hpp"

namespace term {
namespace {

int g_pipe[2] = {-1, -1};
std::once_flag g_pipe_once;

std::atomic<uint64_t> g_resizes{0};
std::atomic<uint64_t> g_continues{0};

// The terminal as the outermost run found it, for RestoreOutermostTerminal;
// written before the handlers are installed.
int g_input_fd = -1;
int g_output_fd = -1;
bool g_have_mode = false;
termios g_mode{};

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
struct sigaction g_previous_ending[std::size(kEndingSignals)];
struct sigaction g_previous_winch, g_previous_cont, g_previous_tstp;
bool g_installed = false;

// A failure leaves both ends at -1.
void MakePipe() { [[maybe_unused]] int result = ::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC); }

void OnEnd(int sig) {
  int saved = errno;
  RestoreOutermostTerminal();
  // The handler was installed to reset itself; the raised signal is taken
  // with its default effect once this handler returns.
  ::raise(sig);
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  g_resizes.fetch_add(1);
  Wake();
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  g_continues.fetch_add(1);
  Wake();
  errno = saved;
}

void OnStop(int) {
  int saved = errno;
  RestoreOutermostTerminal();
  // Stop for real, here in the handler; when continued, come back to raw
  // mode through the loop (OnContinue).
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &dfl, &ours);
  ::raise(SIGTSTP);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  errno = saved;
}

void Install(int sig, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, previous);
  // A signal the process was started to ignore (nohup) stays ignored.
  if (previous->sa_handler == SIG_IGN) ::sigaction(sig, previous, nullptr);
}

}  // namespace

int WakeFd() {
  std::call_once(g_pipe_once, MakePipe);
  return g_pipe[0];
}

void Wake() {
  if (g_pipe[1] < 0) return;
  char byte = 0;
  [[maybe_unused]] ssize_t ignored = ::write(g_pipe[1], &byte, 1);
}

void DrainWake() {
  char buffer[64];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

void InstallSignalHandlers(int input_fd, int output_fd, const termios* mode) {
  WakeFd();
  g_input_fd = input_fd;
  g_output_fd = output_fd;
  g_have_mode = mode != nullptr;
  if (mode) g_mode = *mode;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    Install(kEndingSignals[i], OnEnd, SA_RESETHAND, &g_previous_ending[i]);
  }
  Install(SIGWINCH, OnResize, SA_RESTART, &g_previous_winch);
  Install(SIGCONT, OnContinue, SA_RESTART, &g_previous_cont);
  Install(SIGTSTP, OnStop, SA_RESTART, &g_previous_tstp);
  g_installed = true;
}

void RemoveSignalHandlers() {
  if (!g_installed) return;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    ::sigaction(kEndingSignals[i], &g_previous_ending[i], nullptr);
  }
  ::sigaction(SIGWINCH, &g_previous_winch, nullptr);
  ::sigaction(SIGCONT, &g_previous_cont, nullptr);
  ::sigaction(SIGTSTP, &g_previous_tstp, nullptr);
  g_installed = false;
  g_have_mode = false;
}

void RestoreOutermostTerminal() {
  WriteParking(g_output_fd);
  sys::WriteAll(g_output_fd, kShowCursor);
  if (g_have_mode) ::tcsetattr(g_input_fd, TCSANOW, &g_mode);
}

uint64_t ResizeCount() { return g_resizes.load(); }
uint64_t ContinueCount() { return g_continues.load(); }

}  // namespace term
