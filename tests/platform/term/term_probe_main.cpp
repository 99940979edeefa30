// A small screen for the pseudo-terminal tests: it shows the keys and sizes it
// got, and a few keys make it do what the tests look at.
//   q: quit   n: run a nested screen   x: throw from Update
//   f: fatal error   p: print a notice   t: start a 50 ms tick chain of 3
//   b: a batch of a background task, an empty command and a tick chain
//   e: exit(3) from inside Update   v: quit with an empty last frame
//   w: a background task that takes a minute
//   k: a background task that takes a fifth of a second, with no timer
//   o: overflow the stack
// With the argument "no-catch" the run does not catch failures, so "x" ends
// the process through an exception that nobody catches; with "restore-fails"
// every terminal mode the restore steps put back fails, as on a terminal gone.
// The nested screen shows its own keys and quits on q.

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "sys/process_end.hpp"
#include "term/program.hpp"
#include "term/restore.hpp"

namespace {

struct TickMsg {};
struct TaskDoneMsg {};

// How often View was called, over all screens.
int g_views = 0;

// Recurses until the stack runs out (far less deep than the limit).
volatile long g_depth_limit = 1L << 40;
[[gnu::noinline]] long Overflow(long depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth >= g_depth_limit) return frame[0];
  return Overflow(depth + 1) + frame[0];
}

struct Inner {
  std::string keys;

  term::Cmd Init() const { return term::None(); }
  std::pair<Inner, term::Cmd> Update(const term::Msg& msg) const {
    Inner next = *this;
    if (const term::Key* key = term::AsKey(msg)) {
      std::string name = term::KeyName(*key);
      next.keys += "[" + name + "]";
      if (name == "q") return {next, term::Quit()};
    }
    return {next, term::None()};
  }
  std::string View() const { return "inner keys: " + keys + "\n"; }
};

struct Probe {
  std::string keys;
  std::string size = "?";
  int ticks = 0;
  int tasks = 0;
  bool gone = false;
  bool big = false;  // a frame larger than a terminal's buffer

  term::Cmd Init() const { return term::None(); }

  std::pair<Probe, term::Cmd> Update(const term::Msg& msg) const {
    Probe next = *this;
    if (const auto* size = msg.As<term::WindowSizeMsg>()) {
      next.size = std::to_string(size->width) + "x" + std::to_string(size->height);
      return {next, term::None()};
    }
    if (msg.As<TaskDoneMsg>()) {
      next.tasks++;
      return {next, term::None()};
    }
    if (msg.As<TickMsg>()) {
      next.ticks++;
      if (next.ticks < 3) return {next, Tick()};
      return {next, term::None()};
    }
    const term::Key* key = term::AsKey(msg);
    if (!key) return {next, term::None()};
    std::string name = term::KeyName(*key);
    next.keys += "[" + name + "]";
    if (name == "q") return {next, term::Quit()};
    if (name == "v") {
      next.gone = true;
      return {next, term::Quit()};
    }
    if (name == "x") throw std::runtime_error("probe step failed");
    if (name == "f") sys::Fatal("probe fatal");
    if (name == "e") std::exit(3);
    if (name == "o") next.ticks = static_cast<int>(Overflow(0));
    if (name == "O") {
      return {next, term::Task([] {
                Overflow(0);
                return term::Msg(TaskDoneMsg{});
              })};
    }
    if (name == "p") term::Print("a printed notice\n");
    if (name == "t") return {next, Tick()};
    if (name == "B") next.big = true;
    if (name == "b") {
      term::Cmd task = term::Task([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return term::Msg(TaskDoneMsg{});
      });
      return {next, term::Batch({std::move(task), term::None(), Tick()})};
    }
    if (name == "k") {
      return {next, term::Task([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return term::Msg(TaskDoneMsg{});
              })};
    }
    if (name == "w") {
      return {next, term::Task([] {
                std::this_thread::sleep_for(std::chrono::minutes(1));
                return term::Msg(TaskDoneMsg{});
              })};
    }
    if (name == "n") {
      Inner inner;
      if (sys::Status run = term::Run(inner); !run) std::printf("inner error: %s\n", run.error().c_str());
      next.keys += "(inner done:" + inner.keys + ")";
    }
    return {next, term::None()};
  }

  std::string View() const {
    ++g_views;
    if (gone) return "";
    std::string frame = "probe size=" + size + " ticks=" + std::to_string(ticks);
    if (tasks > 0) frame += " tasks=" + std::to_string(tasks);
    frame += "\nkeys: " + keys + "\n";
    if (big) {
      // Escape sequences take no columns, so no cut makes the frame smaller.
      std::string bold;
      for (int i = 0; i < 800; ++i) bold += "\x1b[1m\x1b[0m";
      for (int row = 0; row < 20; ++row) frame += "row " + std::to_string(row) + bold + "\n";
    }
    return frame;
  }

  static term::Cmd Tick() {
    return term::Tick(std::chrono::milliseconds(50), [] { return term::Msg(TickMsg{}); });
  }
};

// A terminal that takes no mode any more (its device gone, say).
int FailToSetMode(int, int, const termios*) {
  errno = EIO;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string arg = argc > 1 ? argv[1] : "";
  term::RunOptions options;
  options.catch_failures = arg != "no-catch";
  if (arg == "restore-fails") term::SetModeSetterForTest(FailToSetMode);
  std::printf("probe pid=%d\n", static_cast<int>(getpid()));
  std::fflush(stdout);
  Probe probe;
  if (sys::Status run = term::Run(probe, options); !run) {
    std::printf("run error: %s\n", run.error().c_str());
    return 1;
  }
  std::printf("run ended: %s\nviews=%d\n", probe.keys.c_str(), g_views);
  std::fflush(stdout);
  return sys::EndStatus(0);
}
