#include "term/loop.hpp"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "sys/error.hpp"
#include "sys/linelog.hpp"
#include "sys/write.hpp"
#include "term/parking.hpp"
#include "term/signals.hpp"

namespace term {
namespace {

// At most 60 frames a second.
constexpr auto kFrameInterval = std::chrono::microseconds(16667);
// Input is read only while fewer messages than this are queued.
constexpr std::size_t kQueuedKeysToRead = 4096;
// How long queued messages are handled before the loop looks for new ones.
constexpr auto kCollectInterval = std::chrono::milliseconds(1);
// How long a lone ESC waits for the rest of a sequence.
constexpr auto kEscWait = std::chrono::milliseconds(30);

std::vector<Loop*>& Runs() {
  static std::vector<Loop*> runs;
  return runs;
}

uint64_t g_runs_started = 0;

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::terminate_handler g_previous_terminate = nullptr;

void RestoreThenTerminate() {
  Loop::RestoreForExit();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

// A screen step that calls exit(), or an exception that nobody catches, ends
// the process without unwinding through the run: give the terminal back then too.
void GuardProcessEnd() {
  [[maybe_unused]] static const bool at_exit = (std::atexit([] { Loop::RestoreForExit(); }), true);
  g_previous_terminate = std::set_terminate(RestoreThenTerminate);
}

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

}  // namespace

Loop::Loop(AnyScreen& screen, const RunOptions& options) : screen_(screen), options_(options) {}

Loop* Loop::Innermost() { return Runs().empty() ? nullptr : Runs().back(); }

void Loop::RestoreForExit() {
  if (Runs().empty()) return;
  Loop* inner = Runs().back();
  inner->DrawPending();
  inner->Emit(inner->renderer_.Leave());
  RestoreOutermostTerminal();
}

void Loop::Emit(std::string_view bytes) {
  if (bytes.empty()) return;
  std::fflush(stdout);  // keep order with text a step printed through stdio
  sys::WriteAll(options_.output_fd, bytes);
  SetParking(renderer_.Parking());  // for a signal that ends the process now
}

std::optional<std::string> Loop::Prepare() {
  std::string error;
  std::optional<Size> size = TerminalSize(options_.output_fd, &error);
  if (!size) return error;
  if (::fcntl(options_.input_fd, F_GETFL) < 0) return "read input: " + sys::Reason(errno);
  // Keys from a pipe or file come as they are, with no mode to set.
  if (IsTerminal(options_.input_fd)) {
    if (::tcgetattr(options_.input_fd, &saved_mode_) != 0) {
      return "read terminal mode: " + sys::Reason(errno);
    }
    termios raw = RawMode(saved_mode_);
    if (::tcsetattr(options_.input_fd, TCSANOW, &raw) != 0) {
      return "set terminal mode: " + sys::Reason(errno);
    }
    mode_set_ = true;
  }
  size_ = *size;
  WakeFd();

  outer_ = Innermost();
  if (outer_ == nullptr) {
    InstallSignalHandlers(options_.input_fd, options_.output_fd, mode_set_ ? &saved_mode_ : nullptr);
    sys::SetTerminalRestore([] { Loop::RestoreForExit(); });
    GuardProcessEnd();
  } else {
    // The outer run is suspended below its last frame; this run draws under it.
    outer_->DrawPending();
    outer_->Emit(outer_->renderer_.Leave());
  }
  Runs().push_back(this);
  ++g_runs_started;
  resizes_seen_ = ResizeCount();
  continues_seen_ = ContinueCount();
  Emit(kHideCursor);
  return std::nullopt;
}

void Loop::Finish() {
  DrawPending();
  Emit(renderer_.Leave());
  // A nested run leaves the cursor hidden for the run it returns to.
  if (outer_ == nullptr) Emit(kShowCursor);
  if (mode_set_) ::tcsetattr(options_.input_fd, TCSANOW, &saved_mode_);
  Runs().pop_back();
  if (outer_ == nullptr) {
    sys::SetTerminalRestore({});
    RemoveSignalHandlers();
    std::set_terminate(g_previous_terminate);
  }
}

template <typename Step>
bool Loop::Guarded(Step&& step) {
  if (!options_.catch_failures) {
    step();
    return true;
  }
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    failure_ = e.what();
  } catch (...) {
    failure_ = "unknown failure";
  }
  return false;
}

std::optional<std::string> Loop::Run() {
  if (std::optional<std::string> error = Prepare()) return error;
  struct FinishOnUnwind {
    Loop* loop;
    bool armed = true;
    ~FinishOnUnwind() {
      if (armed) loop->Finish();
    }
  } finish{this};

  queue_.push_back(WindowSizeMsg{size_.width, size_.height});
  if (outer_ != nullptr) TakeTypeAhead(*outer_);

  Cmd init;
  if (Guarded([&] { init = screen_.Init(); })) {
    Start(std::move(init));
    std::string frame;
    if (Guarded([&] { frame = screen_.View(); })) {
      pending_frame_ = std::move(frame);
      DrawPending();
    }
  }
  Clock::time_point last_collect{};
  while (!quit_ && !failure_ && !error_) {
    // Messages already queued (a paste read as thousands of keys) are handled
    // without asking the system for more after each one; a millisecond
    // between looks keeps timers, resizes and frames on time.
    if (queue_.empty() || Clock::now() - last_collect >= kCollectInterval) {
      Collect(queue_.empty());
      last_collect = Clock::now();
    }
    if (error_ || failure_) break;
    if (queue_.empty()) {
      if (input_error_) error_ = input_error_;
      continue;
    }
    Msg msg = std::move(queue_.front());
    queue_.pop_front();
    Cmd cmd;
    uint64_t runs_before = g_runs_started;
    if (!Guarded([&] { cmd = screen_.Update(msg); })) break;
    if (g_runs_started != runs_before) {
      // A nested run has already dealt with any stop and continue.
      continues_seen_ = ContinueCount();
    }
    Start(std::move(cmd));
    std::string frame;
    if (!Guarded([&] { frame = screen_.View(); })) break;
    // An empty frame is never drawn, so it must not take the place of a frame
    // still waiting for its turn: that one is what the terminal should keep.
    if (!frame.empty() || !pending_frame_) pending_frame_ = std::move(frame);
    Frame(quit_);
  }

  finish.armed = false;
  Finish();
  if (failure_) {
    Emit("caught a failure, restoring the terminal: " + OneLine(*failure_) + "\n");
    return std::nullopt;
  }
  return error_;
}

void Loop::Start(Cmd cmd) {
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [this](QuitCmd) { quit_ = true; },
                 [this](BatchCmd& batch) {
                   for (Cmd& member : batch.cmds) {
                     if (member) Start(std::move(member));
                   }
                 },
                 [this](TickCmd& tick) {
                   if (tick.make) timers_.push_back({Clock::now() + tick.delay, timer_order_++, std::move(tick.make)});
                 },
                 [this](TaskCmd& task) {
                   if (!task.work) return;
                   std::thread([mailbox = mailbox_, work = std::move(task.work)] {
                     try {
                       Msg msg = work();
                       std::lock_guard guard(mailbox->lock);
                       mailbox->messages.push_back(std::move(msg));
                     } catch (...) {
                       // Background work that fails delivers nothing.
                     }
                     Wake();
                   }).detach();
                 },
             },
             cmd.action);
}

int Loop::WaitTimeout() const {
  const Clock::time_point now = Clock::now();
  std::optional<Clock::time_point> wake;
  auto earliest = [&](Clock::time_point t) { wake = wake ? std::min(*wake, t) : t; };
  for (const Timer& timer : timers_) earliest(timer.due);
  if (pending_frame_) earliest(last_draw_ + kFrameInterval);
  if (decoder_.Waiting()) earliest(last_input_ + kEscWait);
  if (input_error_) earliest(now);
  if (!wake) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60000));
}

bool Loop::FireDueTimers(Clock::time_point now) {
  for (;;) {
    auto due = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (due == timers_.end() || due->due > now) return true;
    std::function<Msg()> make = std::move(due->make);
    timers_.erase(due);
    Msg msg;
    if (!Guarded([&] { msg = make(); })) return false;
    queue_.push_back(std::move(msg));
  }
}

void Loop::Collect(bool block) {
  const int timeout = block ? WaitTimeout() : 0;
  pollfd fds[2] = {{WakeFd(), POLLIN, 0}, {options_.input_fd, POLLIN, 0}};
  // With a read's worth of keys still queued, more input waits in the
  // terminal: a long paste is then never held in memory as messages.
  nfds_t count = input_error_ || queue_.size() >= kQueuedKeysToRead ? 1 : 2;
  if (::poll(fds, count, timeout) < 0 && errno != EINTR) {
    error_ = "wait for input: " + sys::Reason(errno);
    return;
  }
  if (fds[0].revents != 0) DrainWake();

  if (ResizeCount() != resizes_seen_) {
    resizes_seen_ = ResizeCount();
    std::string error;
    std::optional<Size> size = TerminalSize(options_.output_fd, &error);
    if (!size) {
      error_ = error;
      return;
    }
    size_ = *size;
    queue_.push_back(WindowSizeMsg{size_.width, size_.height});
  }
  if (ContinueCount() != continues_seen_) {
    // Back from a stop: the stop handler gave the terminal back, so take it
    // again and draw the frame afresh.
    continues_seen_ = ContinueCount();
    if (mode_set_) {
      termios raw = RawMode(saved_mode_);
      ::tcsetattr(options_.input_fd, TCSANOW, &raw);
    }
    renderer_.Forget();
    Emit(kHideCursor);
    if (!pending_frame_) pending_frame_ = drawn_frame_;
  }
  {
    std::lock_guard guard(mailbox_->lock);
    for (Msg& msg : mailbox_->messages) queue_.push_back(std::move(msg));
    mailbox_->messages.clear();
  }
  if (count == 2) {
    if (fds[1].revents & POLLNVAL) {
      input_error_ = "read input: " + sys::Reason(EBADF);
    } else if (fds[1].revents != 0) {
      ReadInput();
    }
  }

  const Clock::time_point now = Clock::now();
  if (decoder_.Waiting() && now - last_input_ >= kEscWait) {
    for (Key& key : decoder_.Flush()) queue_.push_back(KeyMsg{std::move(key)});
  }
  if (!FireDueTimers(now)) return;
  Frame(false);
}

void Loop::ReadInput() {
  char buffer[4096];
  ssize_t n = ::read(options_.input_fd, buffer, sizeof buffer);
  if (n > 0) {
    last_input_ = Clock::now();
    for (Key& key : decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)))) {
      queue_.push_back(KeyMsg{std::move(key)});
    }
    if (decoder_.error()) input_error_ = decoder_.error();
  } else if (n == 0) {
    input_error_ = "read input: end of file";
  } else if (errno != EINTR && errno != EAGAIN) {
    input_error_ = "read input: " + sys::Reason(errno);
  }
}

void Loop::TakeTypeAhead(Loop& outer) {
  // Keys the outer run had read but not handled were typed after the key
  // that opened this run: they are this run's.
  for (auto it = outer.queue_.begin(); it != outer.queue_.end();) {
    if (it->As<KeyMsg>() != nullptr) {
      queue_.push_back(std::move(*it));
      it = outer.queue_.erase(it);
    } else {
      ++it;
    }
  }
  for (Key& key : decoder_.Feed(outer.decoder_.TakeHeld())) queue_.push_back(KeyMsg{std::move(key)});
  last_input_ = outer.last_input_;
}

void Loop::Frame(bool now) {
  if (!pending_frame_) return;
  if (now || Clock::now() >= last_draw_ + kFrameInterval) DrawPending();
}

void Loop::DrawPending() {
  if (!pending_frame_) return;
  std::string bytes = renderer_.Render(*pending_frame_, size_);
  if (!bytes.empty()) {
    Emit(bytes);
    last_draw_ = Clock::now();
    drawn_frame_ = std::move(*pending_frame_);
  }
  pending_frame_.reset();
}

void Loop::PrintBelow(std::string_view text) {
  DrawPending();
  Emit(renderer_.Leave());
  Emit(text);
  if (!text.empty() && text.back() != '\n') renderer_.MarkMidLine();
}

}  // namespace term
