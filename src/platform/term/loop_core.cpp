#include "term/loop_core.hpp"

#include <algorithm>
#include <exception>
#include <utility>

namespace term {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

LoopCore::LoopCore(AnyScreen& screen, bool catch_failures, Output output)
    : screen_(screen), catch_failures_(catch_failures), output_(std::move(output)) {}

template <typename F>
bool LoopCore::Guarded(F&& step) {
  if (!catch_failures_) {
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

void LoopCore::Start(Size size, Time now, LoopCore* outer) {
  now_ = now;
  size_ = size;
  queue_.push_back(WindowSizeMsg{size.width, size.height});
  if (outer != nullptr) TakeTypeAhead(*outer);
  Cmd init;
  if (!Guarded([&] { init = screen_.Init(); })) return;
  StartCommand(std::move(init));
  std::string frame;
  if (!Guarded([&] { frame = screen_.View(); })) return;
  pending_frame_ = std::move(frame);
  DrawWaitingFrame();
}

void LoopCore::TakeTypeAhead(LoopCore& outer) {
  // Keys the outer run had read but not handled were typed after the key
  // that opened this run: they are this run's.
  for (auto it = outer.queue_.begin(); it != outer.queue_.end();) {
    if (it->As<KeyMsg>() != nullptr || it->As<PastedMsg>() != nullptr) {
      queue_.push_back(std::move(*it));
      it = outer.queue_.erase(it);
    } else {
      ++it;
    }
  }
  // So is what the outer decoder holds: a key begun, a paste or a sequence under way.
  decoder_ = std::exchange(outer.decoder_, KeyDecoder{});
  last_input_ = outer.last_input_;
}

void LoopCore::Feed(std::string_view bytes, Time now) {
  last_input_ = now;
  QueueKeys(decoder_.Feed(bytes));
}

void LoopCore::QueueKeys(std::vector<Key> keys) {
  for (Key& key : keys) {
    if (key.type == KeyType::Paste) {
      queue_.push_back(PastedMsg{std::move(key.text)});
    } else {
      queue_.push_back(KeyMsg{std::move(key)});
    }
  }
}

std::chrono::milliseconds LoopCore::InputWait() const {
  return decoder_.WaitingLong() ? std::chrono::milliseconds(kStringWait) : kEscWait;
}

void LoopCore::InputFailed(std::string error) { input_error_ = std::move(error); }

void LoopCore::Resize(Size size) {
  size_ = size;
  // Even a size that comes back to the one drawn for may have moved the frame.
  renderer_.MarkResized(size);
  queue_.push_back(WindowSizeMsg{size.width, size.height});
}

void LoopCore::Redraw(bool afresh, bool parked) {
  if (drawn_frame_.empty()) return;
  if (afresh) {
    renderer_.Forget();
  } else {
    // The frame can only be put back in place while the cursor is still on
    // it; after a notice or a nested run the next frame goes below those anyway.
    if (!renderer_.InPlace()) return;
    // Below the frame at once, so that a signal meanwhile finds the cursor
    // where it must be; from there up to the frame's first line with the
    // next draw.
    if (!parked) {
      const std::string parking = renderer_.Parking();
      Emit(parking, parking);  // the move below is its own parking
    }
    redraw_prefix_ = renderer_.Rewind();
  }
  if (!pending_frame_ || pending_frame_->empty()) pending_frame_ = drawn_frame_;
}

void LoopCore::Deliver(Msg msg) { queue_.push_back(std::move(msg)); }

void LoopCore::StartCommand(Cmd cmd) {
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [this](QuitCmd) { quit_ = true; },
                 [this](BatchCmd& batch) {
                   for (Cmd& member : batch.cmds) {
                     if (member) StartCommand(std::move(member));
                   }
                 },
                 [this](TickCmd& tick) {
                   if (tick.make) timers_.push_back({now_ + tick.delay, timer_order_++, std::move(tick.make)});
                 },
                 [this](TaskCmd& task) {
                   if (task.work) tasks_.push_back(std::move(task.work));
                 },
             },
             cmd.action);
}

std::vector<std::function<Msg()>> LoopCore::TakeTasks() { return std::exchange(tasks_, {}); }

void LoopCore::Step(Time now) {
  now_ = now;
  if (decoder_.Waiting() && now - last_input_ >= InputWait()) QueueKeys(decoder_.Flush());
  FireDueTimers();
  if (Ended()) return;
  Frame(false);
  if (queue_.empty()) {
    if (input_error_) error_ = input_error_;
    return;
  }
  HandleNext();
}

void LoopCore::FireDueTimers() {
  for (;;) {
    // Timers due at the same time fire in the order they were started.
    auto due = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (due == timers_.end() || due->due > now_) return;
    std::function<Msg()> make = std::move(due->make);
    timers_.erase(due);
    Msg msg;
    if (!Guarded([&] { msg = make(); })) return;
    queue_.push_back(std::move(msg));
  }
}

void LoopCore::HandleNext() {
  Msg msg = std::move(queue_.front());
  queue_.pop_front();
  Cmd cmd;
  if (!Guarded([&] { cmd = screen_.Update(msg); })) return;
  StartCommand(std::move(cmd));
  view_stale_ = true;
  // A state moved into its next Update cannot be viewed then: its frame is
  // taken now, while it is whole.
  if (!screen_.ViewableAnyTime()) TakeView();
  Frame(quit_);
}

void LoopCore::TakeView() {
  if (!view_stale_) return;
  view_stale_ = false;
  std::string frame;
  if (!Guarded([&] { frame = screen_.View(); })) return;
  // An empty frame is never drawn, so it must not take the place of a frame
  // still waiting for its turn: that one is what the terminal should keep.
  if (!frame.empty() || !pending_frame_) pending_frame_ = std::move(frame);
}

std::optional<LoopCore::Time> LoopCore::NextWake() const {
  if (!queue_.empty() || input_error_) return now_;
  std::optional<Time> wake;
  auto earliest = [&](Time t) { wake = wake ? std::min(*wake, t) : t; };
  for (const Timer& timer : timers_) earliest(timer.due);
  if (pending_frame_ || view_stale_) earliest(last_draw_ + kFrameInterval);
  if (decoder_.Waiting()) earliest(last_input_ + InputWait());
  return wake;
}

void LoopCore::Frame(bool now) {
  if (!pending_frame_ && !view_stale_) return;
  if (now || now_ >= last_draw_ + kFrameInterval) DrawWaitingFrame();
}

void LoopCore::DrawWaitingFrame() {
  TakeView();
  if (!pending_frame_) return;
  std::string bytes = std::exchange(redraw_prefix_, {});
  // A rewind alone starts from below the frame and stays within it.
  std::string meanwhile = renderer_.Parking();
  std::string frame_bytes = renderer_.Render(*pending_frame_, size_);
  if (!frame_bytes.empty()) {
    bytes += frame_bytes;
    last_draw_ = now_;
    drawn_frame_ = std::move(*pending_frame_);
    meanwhile = renderer_.ParkingWhileDrawing();
  }
  Emit(bytes, std::move(meanwhile));
  pending_frame_.reset();
}

void LoopCore::Emit(std::string_view bytes, std::string meanwhile) {
  if (bytes.empty()) return;
  parking_while_writing_ = std::move(meanwhile);
  output_(bytes);
  parking_while_writing_.clear();
}

void LoopCore::Leave() {
  // Should the move stop halfway, the same move from where it was still ends below.
  std::string meanwhile = renderer_.Parking();
  Emit(renderer_.Leave(), std::move(meanwhile));
}

void LoopCore::GiveBack() {
  Leave();
  Emit(kResetAttributes, "");
}

void LoopCore::Print(std::string_view text) {
  DrawWaitingFrame();
  Leave();
  // A notice stopped halfway through a line still leaves the shell a fresh row.
  // It wraps as the shell's text does, unlike a frame.
  Emit(std::string(kAutowrapOn) + std::string(text) + std::string(kAutowrapOff), "\r\n");
  if (!text.empty() && text.back() != '\n') renderer_.MarkMidLine();
}

}  // namespace term
