#pragma once
// One run of the event loop: the state of a run while it is active.
//
// Everything here runs on the process's main flow. Background work (tasks)
// hands its message to the run's mailbox and wakes the loop through the wake
// pipe; tick timers live in the loop itself, so no lock guards a screen.

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "term/decoder.hpp"
#include "term/program.hpp"
#include "term/renderer.hpp"
#include "term/tty.hpp"

namespace term {

class Loop {
 public:
  Loop(AnyScreen& screen, const RunOptions& options);
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  std::optional<std::string> Run();

  // The innermost active run, or null outside every run.
  static Loop* Innermost();
  // Puts the terminal back as before the outermost run (the fatal hook).
  static void RestoreForExit();

  // Writes `text` below the current frame (term::Print).
  void PrintBelow(std::string_view text);

 private:
  using Clock = std::chrono::steady_clock;

  struct Timer {
    Clock::time_point due;
    uint64_t order;
    std::function<Msg()> make;
  };
  struct Mailbox {
    std::mutex lock;
    std::vector<Msg> messages;
  };

  std::optional<std::string> Prepare();
  void Finish();
  void Emit(std::string_view bytes);

  // Runs a screen step, catching its failure when the options ask for it.
  template <typename Step>
  bool Guarded(Step&& step);

  void Start(Cmd cmd);
  // Waits for input, a signal, a task's message or the next deadline (with
  // `block`; else only looks), then queues whatever arrived.
  void Collect(bool block);
  // Milliseconds until the next timer, frame or lone-ESC decision; -1 for
  // none, 0 when a pending input error is due now.
  int WaitTimeout() const;
  // Queues the message of every timer due by `now`, earliest first; false
  // when making one failed.
  bool FireDueTimers(Clock::time_point now);
  void ReadInput();
  void TakeTypeAhead(Loop& outer);
  void Frame(bool now);
  void DrawPending();

  AnyScreen& screen_;
  RunOptions options_;
  Loop* outer_ = nullptr;

  termios saved_mode_{};
  bool mode_set_ = false;
  Size size_;

  std::deque<Msg> queue_;
  std::vector<Timer> timers_;
  uint64_t timer_order_ = 0;
  std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();

  KeyDecoder decoder_;
  Clock::time_point last_input_{};
  std::optional<std::string> input_error_;

  Renderer renderer_;
  std::optional<std::string> pending_frame_;
  std::string drawn_frame_;  // the text of the frame last drawn
  Clock::time_point last_draw_{};

  uint64_t resizes_seen_ = 0;
  uint64_t continues_seen_ = 0;

  bool quit_ = false;
  std::optional<std::string> failure_;
  std::optional<std::string> error_;
};

}  // namespace term
