#include "term/signals.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <optional>

#include "sys/error.hpp"
#include "sys/process_end.hpp"
#include "term/restore.hpp"

namespace term {
namespace {

// Written once on the main flow, before any handler or task can read it.
std::atomic<int> g_wake_read{-1};
std::atomic<int> g_wake_write{-1};

std::atomic<uint64_t> g_resizes{0};

// Bits of the request TakeRetake hands to the loop.
constexpr int kRetakeBit = 1;
constexpr int kAfreshBit = 2;
constexpr int kParkedBit = 4;
std::atomic<int> g_retake{0};
// Set while the stop handler waits for its stop to take effect: a continue
// then means the process was stopped.
std::atomic<bool> g_stopping{false};

// How far the giving back for an ending signal is: the first handler does it,
// any later one (another signal, or the same on another thread) waits for it
// instead of doing it again.
constexpr int kNotEnding = 0;
constexpr int kGivingBack = 1;
constexpr int kGivenBack = 2;
std::atomic<int> g_ending{kNotEnding};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handlers need lock-free atomics");

// The signals whose default action ends the process (terminate, or dump core
// and terminate), as far as a handler can catch them. SIGXFSZ is among them
// for a program that leaves it in place; vrek ignores it from the start, and
// an ignored signal stays ignored. SIGIOT is SIGABRT and SIGPOLL is SIGIO.
constexpr int kFixedEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The actions the handlers replaced, by signal number; `g_ours` tells which.
struct sigaction g_previous[NSIG];
bool g_ours[NSIG];
struct sigaction g_previous_winch, g_previous_cont, g_previous_tstp;
bool g_installed = false;

// Large enough for the ending handler in an instrumented build.
constexpr std::size_t kAltStackSize = 64 * 1024;

// The main flow's alternate stack while the handlers are installed.
std::optional<ThreadSignalStack> g_main_stack;

template <typename F>
void ForEachEndingSignal(F f) {
  for (int sig : kFixedEndingSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

// Each handler makes async-signal-safe calls only: lock-free atomics, write()
// (Wake), what the registered cleanups make (sys::RunSignalCleanups, each
// async-signal-safe itself), open(), fcntl(), tcsetattr(), write() and close()
// (RestoreFromSignal), poll(), sigaction(), sigprocmask() and raise(); and
// each keeps errno for the code it interrupted.

// Runs the process's signal cleanups (the writer's temporary file) and gives
// the terminal back, once for
// the process. A signal on another thread meanwhile waits for the first one
// to be done, for a second at most, so that it does not end the process with
// the terminal half given back.
void GiveBackOnce() {
  int expected = kNotEnding;
  if (g_ending.compare_exchange_strong(expected, kGivingBack)) {
    sys::RunSignalCleanups();
    RestoreFromSignal();
    g_ending.store(kGivenBack);
    return;
  }
  for (int waited = 0; g_ending.load() == kGivingBack && waited < 1000; ++waited) ::poll(nullptr, 0, 1);
}

// A fault the hardware raised (a bad address, a division by zero, a bad
// instruction) comes again when the handler returns, as the instruction runs
// again; the previous action then gets it with its true details.
bool ComesAgainOnReturn(int sig, const siginfo_t* info) {
  const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
  return fault && info != nullptr && info->si_code > 0;
}

void OnEnd(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  GiveBackOnce();
  // The signal again with the action it had before this run: while this
  // handler runs it is blocked, so a raised one waits for the return.
  ::sigaction(sig, &g_previous[sig], nullptr);
  if (!ComesAgainOnReturn(sig, info)) ::raise(sig);
  errno = saved;
}

void OnResize(int) {
  const int saved = errno;
  g_resizes.fetch_add(1);
  Wake();
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  g_retake.fetch_or(g_stopping.load() ? kRetakeBit | kAfreshBit : kRetakeBit);
  Wake();
  errno = saved;
}

void OnStop(int) {
  const int saved = errno;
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

// Installs `action` for `sig`, keeping the old one in `previous`; false when
// the signal was ignored, which it stays.
bool Install(int sig, const struct sigaction& action, struct sigaction* previous) {
  if (::sigaction(sig, &action, previous) != 0) return false;
  if (previous->sa_handler != SIG_IGN) return true;
  ::sigaction(sig, previous, nullptr);
  return false;
}

void Install(int sig, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  Install(sig, action, previous);
}

void InstallEndingHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnEnd;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  // Every other ending signal waits while one gives the terminal back.
  sigemptyset(&action.sa_mask);
  ForEachEndingSignal([&](int sig) { sigaddset(&action.sa_mask, sig); });
  ForEachEndingSignal([&](int sig) { g_ours[sig] = Install(sig, action, &g_previous[sig]); });
}

}  // namespace

sys::Status OpenWakePipe() {
  if (g_wake_read.load() >= 0) return {};
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return sys::Error{"make wake-up pipe: " + sys::Reason(errno)};
  g_wake_write.store(ends[1]);
  g_wake_read.store(ends[0]);
  return {};
}

int WakeFd() { return g_wake_read.load(); }

void Wake() {
  const int fd = g_wake_write.load();
  if (fd < 0) return;
  char byte = 0;
  [[maybe_unused]] ssize_t ignored = ::write(fd, &byte, 1);
}

void DrainWake() {
  const int fd = g_wake_read.load();
  char buffer[64];
  while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
  }
}

void InstallSignalHandlers() {
  g_retake.store(0);  // a request from before this run is not this run's
  g_ending.store(kNotEnding);
  g_main_stack.emplace();
  InstallEndingHandlers();
  Install(SIGWINCH, OnResize, &g_previous_winch);
  Install(SIGCONT, OnContinue, &g_previous_cont);
  Install(SIGTSTP, OnStop, &g_previous_tstp);
  g_installed = true;
}

void RemoveSignalHandlers() {
  if (!g_installed) return;
  ForEachEndingSignal([](int sig) {
    if (g_ours[sig]) ::sigaction(sig, &g_previous[sig], nullptr);
    g_ours[sig] = false;
  });
  ::sigaction(SIGWINCH, &g_previous_winch, nullptr);
  ::sigaction(SIGCONT, &g_previous_cont, nullptr);
  ::sigaction(SIGTSTP, &g_previous_tstp, nullptr);
  g_main_stack.reset();
  g_installed = false;
}

uint64_t ResizeCount() { return g_resizes.load(); }

Retake TakeRetake() {
  const int bits = g_retake.exchange(0);
  return {(bits & kRetakeBit) != 0, (bits & kAfreshBit) != 0, (bits & kParkedBit) != 0};
}

ThreadSignalStack::ThreadSignalStack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  memory_ = std::make_unique<char[]>(kAltStackSize);
  stack_t ours{};
  ours.ss_sp = memory_.get();
  ours.ss_size = kAltStackSize;
  installed_ = ::sigaltstack(&ours, nullptr) == 0;
}

ThreadSignalStack::~ThreadSignalStack() {
  if (!installed_) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  ::sigaltstack(&off, nullptr);
}

}  // namespace term
