#pragma once
// One run of the terminal event loop over a screen.

#include <unistd.h>

#include <string>
#include <string_view>

#include "sys/result.hpp"
#include "term/screen.hpp"

namespace term {

struct RunOptions {
  int input_fd = STDIN_FILENO;
  int output_fd = STDOUT_FILENO;
  // Catch an exception escaping Init, Update or View: restore the terminal,
  // print a notice on the output, tell FailureHooks::caught and return as
  // after a quit.
  bool catch_failures = true;
};

// The loop's view of a screen, whatever its type.
class AnyScreen {
 public:
  virtual ~AnyScreen() = default;
  virtual Cmd Init() = 0;
  virtual Cmd Update(const Msg& msg) = 0;  // replaces the held state
  virtual std::string View() = 0;
  // Whether View may be asked for at any time, even from inside an Update (a
  // notice or a nested run started there draws the frame first). The loop
  // then asks only when a frame is drawn, so that a burst of keys, such as a
  // paste, costs one View per frame rather than one per key.
  virtual bool ViewableAnyTime() const { return false; }
};

// Runs the loop until a quit command; returns the error when the run fails (the terminal mode cannot be set, the size
// cannot be read, input cannot be read or decoded). The end of the input counts as input that cannot be read ("read
// input: end of file"): keys read before it are handled first, so a quit key among them still ends the run normally.
// Input that is not a terminal (a pipe) is read as it comes, with no mode change.
//
// Called from inside a running screen's Update, the run is nested: the outer
// run is suspended below its last frame, keys it had read but not handled go
// to the nested run, and the outer run gets the keyboard and its mode back
// when the nested one ends.
sys::Status RunScreen(AnyScreen& screen, const RunOptions& options);

// What the program does with the failures a run meets but does not return.
// `log` records one the run goes on after (a background task that could not
// be started: its work is dropped). `caught` is told the text of a failure
// that failure catching caught, once its notice is printed; it may end the
// process, since the run did not do its work. Null, the default, for
// nothing: the run then returns as after a quit.
struct FailureHooks {
  void (*log)(const std::string& text) = nullptr;
  void (*caught)(const std::string& text) = nullptr;
};
void SetFailureHooks(FailureHooks hooks);

// Writes `text` (a notice such as "duplicate config name\n") to the output of
// the innermost running run, below its last frame, which stays on the
// terminal; later frames of that run are drawn below the text. Outside a run
// it writes to standard output.
void Print(std::string_view text);

template <ScreenModel M>
class ScreenAdapter final : public AnyScreen {
 public:
  explicit ScreenAdapter(M& model) : model_(model) {}
  Cmd Init() override { return model_.Init(); }
  Cmd Update(const Msg& msg) override {
    if constexpr (UpdatesInPlace<M>) {
      // Nothing is moved: a large state costs no move per key.
      return model_.Apply(msg);
    } else {
      // The old state is not needed again: a screen with an rvalue Update
      // reuses it instead of copying it.
      auto [next, cmd] = std::move(model_).Update(msg);
      model_ = std::move(next);
      return cmd;
    }
  }
  std::string View() override { return model_.View(); }
  // A state updated where it is stays whole; one moved into its Update is
  // not, until the Update returns.
  bool ViewableAnyTime() const override { return UpdatesInPlace<M>; }

 private:
  M& model_;
};

// Runs `model` to its end; on return `model` holds the final state.
template <ScreenModel M>
sys::Status Run(M& model, const RunOptions& options = {}) {
  ScreenAdapter<M> adapter(model);
  return RunScreen(adapter, options);
}

}  // namespace term
