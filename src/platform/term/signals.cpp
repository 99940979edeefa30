#include "term/signals.hpp"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <mutex>

#include "term/restore.hpp"

namespace term {
namespace {

int g_pipe[2] = {-1, -1};
std::once_flag g_pipe_once;

std::atomic<uint64_t> g_resizes{0};

// Bits of the request TakeRetake hands to the loop.
constexpr int kRetakeBit = 1;
constexpr int kAfreshBit = 2;
constexpr int kParkedBit = 4;
std::atomic<int> g_retake{0};
// Set while the stop handler waits for its stop to take effect: a continue
// then means the process was stopped.
std::atomic<bool> g_stopping{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handlers need lock-free atomics");

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
struct sigaction g_previous_ending[std::size(kEndingSignals)];
struct sigaction g_previous_winch, g_previous_cont, g_previous_tstp;
bool g_installed = false;

// A failure leaves both ends at -1.
void MakePipe() { [[maybe_unused]] int result = ::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC); }

// Each handler makes async-signal-safe calls only: lock-free atomics, write()
// (Wake), tcsetattr() (RestoreFromSignal), sigaction(), sigprocmask() and
// raise(); and each keeps errno for the code it interrupted.

void OnEnd(int sig) {
  int saved = errno;
  RestoreFromSignal();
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
  g_retake.fetch_or(g_stopping.load() ? kRetakeBit | kAfreshBit : kRetakeBit);
  Wake();
  errno = saved;
}

void OnStop(int) {
  int saved = errno;
  RestoreFromSignal();
  // Stop for real, here in the handler. The kernel discards the stop of a
  // process group with no shell to continue it (vrek as a terminal's own
  // program): the request then returns at once, still in need of the
  // terminal taken again.
  g_stopping.store(true);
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
  g_stopping.store(false);
  g_retake.fetch_or(kRetakeBit | kParkedBit);
  Wake();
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

void InstallSignalHandlers() {
  WakeFd();
  g_retake.store(0);  // a request from before this run is not this run's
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
}

uint64_t ResizeCount() { return g_resizes.load(); }

Retake TakeRetake() {
  const int bits = g_retake.exchange(0);
  return {(bits & kRetakeBit) != 0, (bits & kAfreshBit) != 0, (bits & kParkedBit) != 0};
}

}  // namespace term
