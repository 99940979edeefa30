#pragma once
// One run of the event loop: the thin driver around its core.
//
// The driver owns what the core must not touch: the terminal's mode, the
// signals, the descriptors it polls, the clock and the task threads. It waits
// for input, a signal, a task's message or the core's next deadline, feeds
// the core what it saw and writes what the core hands back. Everything here
// runs on the process's main flow; tasks only leave messages in the run's
// mailbox and wake the loop through the wake pipe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sys/result.hpp"
#include "term/loop_core.hpp"
#include "term/program.hpp"
#include "term/restore.hpp"
#include "term/tasks.hpp"

namespace term {

class Loop final : private FrameOwner {
 public:
  Loop(AnyScreen& screen, const RunOptions& options);
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  sys::Status Run();

  // The innermost active run, or null outside every run.
  static Loop* Innermost();

  // Writes `text` below the current frame (term::Print).
  void PrintBelow(std::string_view text) { core_.Print(text); }

 private:
  sys::Status Prepare(Size* size);
  void Finish();
  void LeaveFrame() override { core_.GiveBack(); }
  void Emit(std::string_view bytes);

  // Waits for input, a signal, a task's message or the core's next deadline,
  // then feeds the core whatever arrived.
  void Collect();
  void ReadInput();
  void StartTasks();

  RunOptions options_;
  Loop* outer_ = nullptr;
  size_t restore_depth_ = 0;  // where this run's restore steps begin
  uint64_t resizes_seen_ = 0;
  LoopCore core_;
  TaskThreads tasks_;
};

}  // namespace term
