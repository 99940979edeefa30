#include "term/loop.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "sys/error.hpp"
#include "sys/write.hpp"
#include "term/parking.hpp"
#include "term/signals.hpp"
#include "term/tty.hpp"
#include "unicode/printable.hpp"

namespace term {
namespace {

// Input is read only while fewer messages than this are queued, so that a
// long paste waits in the terminal instead of in memory.
constexpr std::size_t kQueuedKeysToRead = 4096;
// How long queued messages are handled before the loop looks for new ones.
constexpr auto kCollectInterval = std::chrono::milliseconds(1);

std::vector<Loop*>& Runs() {
  static std::vector<Loop*> runs;
  return runs;
}

// A failure's text on one line, with no control character to reach the
// terminal.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return unicode::EscapeControls(text);
}

// Milliseconds from now until `wake`, for poll(): -1 for never.
int TimeoutUntil(std::optional<LoopCore::Time> wake) {
  if (!wake) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - LoopCore::Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60000));
}

// Whether a background process group's change of the terminal's mode goes
// ahead unchecked: the kernel stops the group with SIGTTOU instead, unless
// that signal is ignored or blocked.
bool BackgroundChangesPass() {
  struct sigaction action {};
  sigset_t blocked;
  sigemptyset(&blocked);
  ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
  return (::sigaction(SIGTTOU, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) ||
         sigismember(&blocked, SIGTTOU) == 1;
}

FailureHooks& Hooks() {
  static FailureHooks hooks;
  return hooks;
}

}  // namespace

void SetFailureHooks(FailureHooks hooks) { Hooks() = hooks; }

Loop::Loop(AnyScreen& screen, const RunOptions& options)
    : options_(options),
      core_(screen, options.catch_failures, [this](std::string_view bytes) { Emit(bytes); }),
      tasks_([] { Wake(); }) {}

Loop* Loop::Innermost() { return Runs().empty() ? nullptr : Runs().back(); }

void Loop::Emit(std::string_view bytes) {
  if (bytes.empty()) return;
  // For a signal that ends the process while the write is held up (a slow or
  // stopped terminal): bytes that are right wherever the write stops, the
  // attributes reset as the shell needs them.
  SetParking(core_.ParkingWhileWriting() + std::string(kResetAttributes));
  if (!sys::WriteAll(options_.output_fd, bytes) && !core_.error()) core_.Fail("write output: " + sys::Reason(errno));
  // For a signal that ends the process now.
  SetParking(core_.Parking() + std::string(kResetAttributes));
}

sys::Status Loop::Prepare(Size* size) {
  sys::Result<Size> read_size = TerminalSize(options_.output_fd);
  if (!read_size) return read_size.failure();
  *size = *read_size;
  if (::fcntl(options_.input_fd, F_GETFL) < 0) return sys::Error{"read input: " + sys::Reason(errno)};
  // Keys from a pipe or file come as they are, with no mode to set.
  const bool terminal = IsTerminal(options_.input_fd);
  termios saved{};
  if (terminal && ::tcgetattr(options_.input_fd, &saved) != 0) {
    return sys::Error{"read terminal mode: " + sys::Reason(errno)};
  }
  // A run started in the background with SIGTTOU ignored would take the
  // terminal from whatever runs in the foreground; with the signal at its
  // default the kernel stops the process at the change instead, until it is
  // brought to the foreground. A terminal that is not this session's (no
  // group to ask for) or has no foreground group holds no one to take it from.
  if (terminal) {
    const pid_t foreground = ::tcgetpgrp(options_.input_fd);
    if (foreground > 0 && foreground != ::getpgrp() && BackgroundChangesPass()) {
      return sys::Error{"set terminal mode: not in the terminal's foreground process group"};
    }
  }
  // A mode, a hidden cursor and a frame at the most.
  if (!RestoreRoomFor(3)) return sys::Error{"set terminal mode: too many nested runs"};
  // Without it, resizes and background results would never wake the loop.
  if (sys::Status wake = OpenWakePipe(); !wake) return wake;
  outer_ = Innermost();
  restore_depth_ = RestoreDepth();
  // The roads out are in place before the first change they must undo.
  if (outer_ == nullptr) {
    GuardProcessEnd();
    InstallSignalHandlers();
  }
  if (terminal) {
    const termios raw = RawMode(saved);
    PushModeStep(options_.input_fd, saved, raw);
    if (::tcsetattr(options_.input_fd, TCSANOW, &raw) != 0) {
      const int error = errno;
      ForgetTo(restore_depth_);  // the mode is as it was
      if (outer_ == nullptr) RemoveSignalHandlers();
      return sys::Error{"set terminal mode: " + sys::Reason(error)};
    }
  }
  // Where a line feed also returns the carriage, the renderer saves the bytes.
  termios output_mode{};
  core_.SetLineFeedReturns(::tcgetattr(options_.output_fd, &output_mode) == 0 && (output_mode.c_oflag & OPOST) != 0 &&
                           (output_mode.c_oflag & ONLCR) != 0);
  if (outer_ == nullptr) {
    PushCursorStep(options_.output_fd);
  } else {
    // The outer run is suspended below its last frame; this run draws under it.
    outer_->core_.DrawWaitingFrame();
    outer_->core_.Leave();
  }
  PushFrameStep(this, options_.output_fd);
  Runs().push_back(this);
  resizes_seen_ = ResizeCount();
  Emit(kTakeTerminal);
  return {};
}

void Loop::Finish() {
  core_.DrawWaitingFrame();
  tasks_.End();
  // Below the frame, then (for the outermost run) the cursor shown, then the
  // mode this run found.
  UndoTo(restore_depth_);
  Runs().pop_back();
  if (outer_ == nullptr) RemoveSignalHandlers();
}

sys::Status Loop::Run() {
  Size size;
  if (sys::Status prepared = Prepare(&size); !prepared) return prepared;
  struct FinishOnUnwind {
    Loop* loop;
    bool armed = true;
    ~FinishOnUnwind() {
      if (armed) loop->Finish();
    }
  } finish{this};

  core_.Start(size, LoopCore::Clock::now(), outer_ ? &outer_->core_ : nullptr);
  StartTasks();
  LoopCore::Time last_collect{};
  while (!core_.Ended()) {
    // Messages already queued (a paste read as thousands of keys) are handled
    // without a poll after each one; a look every millisecond keeps timers,
    // resizes and frames on time.
    // One reading of the clock serves both.
    LoopCore::Time now = LoopCore::Clock::now();
    if (core_.Queued() == 0 || now - last_collect >= kCollectInterval) {
      Collect();
      now = LoopCore::Clock::now();
      last_collect = now;
    }
    core_.Step(now);
    StartTasks();
  }

  finish.armed = false;
  Finish();
  if (core_.failure()) {
    const std::string failure = OneLine(*core_.failure());
    Emit("caught a failure, restoring the terminal: " + failure + "\n");
    if (Hooks().caught) Hooks().caught(failure);
    return {};
  }
  if (core_.error()) return sys::Error{*core_.error()};
  return {};
}

void Loop::StartTasks() {
  if (!core_.HasTasks()) return;
  for (std::function<Msg()>& work : core_.TakeTasks()) {
    // The screen goes on without the work's message, as when the work finds
    // nothing to deliver (a clipboard without a tool).
    if (sys::Status started = tasks_.Start(std::move(work)); !started && Hooks().log) Hooks().log(started.error());
  }
}

void Loop::Collect() {
  pollfd fds[2] = {{WakeFd(), POLLIN, 0}, {options_.input_fd, POLLIN, 0}};
  const nfds_t count = core_.InputOpen() && core_.Queued() < kQueuedKeysToRead ? 2 : 1;
  if (::poll(fds, count, TimeoutUntil(core_.NextWake())) < 0 && errno != EINTR) {
    core_.Fail("wait for input: " + sys::Reason(errno));
    return;
  }
  if (fds[0].revents != 0) DrainWake();

  if (ResizeCount() != resizes_seen_) {
    resizes_seen_ = ResizeCount();
    sys::Result<Size> size = TerminalSize(options_.output_fd);
    if (!size) {
      core_.Fail(size.error());
      return;
    }
    core_.Resize(*size);
  }
  if (const Retake retake = TakeRetake(); retake.wanted) {
    // A stop gave the terminal back, or a continue finds it as whoever ran
    // meanwhile left it: take it again (raw mode, cursor hidden) and have the
    // frame drawn again.
    RedoAll();
    core_.Redraw(retake.afresh, retake.parked);
    SetParking(core_.Parking());
  }
  for (Msg& msg : tasks_.TakeMessages()) core_.Deliver(std::move(msg));
  if (count == 2) {
    if (fds[1].revents & POLLNVAL) {
      core_.InputFailed("read input: " + sys::Reason(EBADF));
    } else if (fds[1].revents != 0) {
      ReadInput();
    }
  }
}

void Loop::ReadInput() {
  char buffer[4096];
  ssize_t n = ::read(options_.input_fd, buffer, sizeof buffer);
  if (n > 0) {
    core_.Feed(std::string_view(buffer, static_cast<size_t>(n)), LoopCore::Clock::now());
  } else if (n == 0) {
    core_.InputFailed("read input: end of file");
  } else if (errno != EINTR && errno != EAGAIN) {
    core_.InputFailed("read input: " + sys::Reason(errno));
  }
}

}  // namespace term
