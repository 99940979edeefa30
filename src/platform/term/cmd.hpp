#pragma once
// Commands: what a screen asks the event loop to do after Init or Update.

#include <chrono>
#include <functional>
#include <variant>
#include <vector>

#include "term/msg.hpp"

namespace term {

struct Cmd;

// Ends the run once the current frame is drawn.
struct QuitCmd {};

// Starts each of its members that is not empty.
struct BatchCmd {
  std::vector<Cmd> cmds;
};

// Waits `delay`, then delivers the message that `make` returns.
struct TickCmd {
  std::chrono::milliseconds delay;
  std::function<Msg()> make;
};

// Runs `work` off the main flow and delivers its message (a clipboard read).
struct TaskCmd {
  std::function<Msg()> work;
};

// An optional command; the default one is empty and does nothing.
struct Cmd {
  std::variant<std::monostate, QuitCmd, BatchCmd, TickCmd, TaskCmd> action;

  explicit operator bool() const { return !std::holds_alternative<std::monostate>(action); }
};

inline Cmd None() { return {}; }
inline Cmd Quit() { return {QuitCmd{}}; }
inline Cmd Batch(std::vector<Cmd> cmds) { return {BatchCmd{std::move(cmds)}}; }
inline Cmd Tick(std::chrono::milliseconds delay, std::function<Msg()> make) {
  return {TickCmd{delay, std::move(make)}};
}
inline Cmd Task(std::function<Msg()> work) { return {TaskCmd{std::move(work)}}; }

inline bool IsQuit(const Cmd& cmd) { return std::holds_alternative<QuitCmd>(cmd.action); }

}  // namespace term
