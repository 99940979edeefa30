#pragma once
// The policy of one run of the event loop, with no I/O of its own.
//
// The core is fed what the driver (loop.cpp) saw: bytes of input, a new
// terminal size, a stop or continue, the messages of background work, and the
// time, which it is always given and never reads. In return it writes frames
// and notices through the output it was made with, hands over the tasks to
// start, and says when it next needs a Step. So the rules of a run (the
// lone-ESC wait, 60 frames a second, timers, failure catching, type-ahead for
// a nested run) can be stepped in a test with a made-up clock.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/decoder.hpp"
#include "term/program.hpp"
#include "term/renderer.hpp"
#include "term/tty.hpp"

namespace term {

class LoopCore {
 public:
  using Clock = std::chrono::steady_clock;
  using Time = Clock::time_point;
  using Output = std::function<void(std::string_view bytes)>;

  // At most 60 frames a second.
  static constexpr auto kFrameInterval = std::chrono::microseconds(16667);
  // How long a lone ESC waits for the rest of a sequence.
  static constexpr auto kEscWait = std::chrono::milliseconds(30);
  // How long a paste or a control string whose end has not come waits for
  // it: a slow line may deliver them in pieces, and after this what follows
  // is keys again.
  static constexpr auto kStringWait = std::chrono::seconds(1);

  LoopCore(AnyScreen& screen, bool catch_failures, Output output);
  LoopCore(const LoopCore&) = delete;
  LoopCore& operator=(const LoopCore&) = delete;

  // Starts the run at `now` on a terminal of `size`: the size is the first
  // message, then the keys that `outer` (the run this one is nested in, or
  // null) had read but not handled; Init runs and the first frame is drawn.
  void Start(Size size, Time now, LoopCore* outer);

  // Bytes read from the input at `now`.
  void Feed(std::string_view bytes, Time now);
  // The input cannot be read any more: the run ends with `error` once the
  // keys already read have been handled.
  void InputFailed(std::string error);
  bool InputOpen() const { return !input_error_; }
  // The messages waiting for their Step.
  std::size_t Queued() const { return queue_.size(); }
  void Resize(Size size);
  // Whether the terminal sends a line feed as CR LF (see Renderer).
  void SetLineFeedReturns(bool returns) { renderer_.SetLineFeedReturns(returns); }
  // The run cannot go on: it ends with `error` at once.
  void Fail(std::string error) { error_ = std::move(error); }
  // Back from a stop or a continue: the frame is drawn again, afresh at the
  // cursor or in place of the one on the terminal. `parked`: the stop handler
  // has already taken the cursor below the frame.
  void Redraw(bool afresh, bool parked);
  // A message from background work.
  void Deliver(Msg msg);

  // Does what is due at `now`: the lone-ESC decision, the timers, the frame
  // waiting for its slot, then the next message.
  void Step(Time now);
  // When Step is next due; none while only input or a message can move the run.
  std::optional<Time> NextWake() const;
  // The work of the task commands started since the last call.
  std::vector<std::function<Msg()>> TakeTasks();
  bool HasTasks() const { return !tasks_.empty(); }

  bool Ended() const { return quit_ || failure_ || error_; }
  // Draws the frame waiting for its slot now, without waiting for it: at the
  // run's end, and before a nested run or a notice goes below the frame.
  void DrawWaitingFrame();
  // The cursor goes below the frame, which stays as it is on the terminal.
  void Leave();
  // Leave(), then every attribute reset: the frame's part of giving the
  // terminal back.
  void GiveBack();
  // The bytes Leave() would write now, for the signal handlers.
  std::string Parking() const { return renderer_.Parking(); }
  // While the output is writing bytes of the core: what takes the cursor
  // below everything those bytes may have put on the terminal, wherever
  // their write stops. Empty outside the output's call.
  const std::string& ParkingWhileWriting() const { return parking_while_writing_; }
  // Writes `text` below the frame (term::Print).
  void Print(std::string_view text);

  // Why the run ended, if not by a quit: the text of a caught failure, or the
  // error to return.
  const std::optional<std::string>& failure() const { return failure_; }
  const std::optional<std::string>& error() const { return error_; }

 private:
  struct Timer {
    Time due;
    uint64_t order;
    std::function<Msg()> make;
  };

  template <typename F>
  bool Guarded(F&& step);
  void StartCommand(Cmd cmd);
  void FireDueTimers();
  void HandleNext();
  void TakeTypeAhead(LoopCore& outer);
  void Frame(bool now);
  // Makes the screen's View the pending frame if it is stale.
  void TakeView();
  // `meanwhile`: what ParkingWhileWriting() gives during the write.
  void Emit(std::string_view bytes, std::string meanwhile);
  // Queues the decoded keys, a paste as a PastedMsg.
  void QueueKeys(std::vector<Key> keys);
  // How long the decoder's held bytes wait for more before they are flushed.
  std::chrono::milliseconds InputWait() const;

  AnyScreen& screen_;
  bool catch_failures_;
  Output output_;
  Time now_{};

  std::deque<Msg> queue_;
  std::vector<Timer> timers_;
  uint64_t timer_order_ = 0;
  std::vector<std::function<Msg()>> tasks_;

  KeyDecoder decoder_;
  Time last_input_{};
  std::optional<std::string> input_error_;

  Renderer renderer_;
  Size size_;
  std::optional<std::string> pending_frame_;
  // The screen has changed since its View was last asked for; for a screen
  // viewable at any time, View waits for the frame's slot.
  bool view_stale_ = false;
  std::string drawn_frame_;  // the text of the frame last drawn
  // What the next draw writes first to put the frame back over itself.
  std::string redraw_prefix_;
  Time last_draw_{};
  std::string parking_while_writing_;

  bool quit_ = false;
  std::optional<std::string> failure_;
  std::optional<std::string> error_;
};

}  // namespace term
