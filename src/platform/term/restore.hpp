#pragma once
// The one owner of giving the terminal back.
//
// Each change a run makes to the terminal is pushed here before it is made,
// so the stack always holds what was changed, in order. Every road out undoes
// it newest first: the normal end of a run its own steps, and an ending
// signal, a stop, exit(), an uncaught exception and a fatal error all of them.
// Undoing a step twice is harmless, so a road that is cut short by another
// (a signal during the end of a run) still leaves the terminal as it was.

#include <termios.h>

#include <cstddef>

namespace term {

// A frame drawn in place by a run, which puts the cursor below it on request.
class FrameOwner {
 public:
  // Leaves the frame as it is on the terminal (a frame still waiting for its
  // turn is not drawn) and puts the cursor on the line below it.
  virtual void LeaveFrame() = 0;

 protected:
  ~FrameOwner() = default;
};

// How many steps are on the stack: where a run's own steps begin.
size_t RestoreDepth();
// Whether `steps` more fit on the stack, which has a fixed size.
bool RestoreRoomFor(size_t steps);

// Each records a change about to be made, for which there must be room.
// The terminal mode on `fd` goes from `before` to `after`.
void PushModeStep(int fd, const termios& before, const termios& after);
// The screen's modes are set on `fd` (kTakeTerminal: autowrap off,
// bracketed paste on, the cursor hidden); undone by kGiveTerminalBack.
void PushCursorStep(int fd);
// `owner` draws its frame in place on `fd`, publishing after every write the
// bytes that take the cursor below it (SetParking) for the signal road.
void PushFrameStep(FrameOwner* owner, int fd);

// The normal end of a run: undoes the steps above `depth`, newest first.
void UndoTo(size_t depth);

// Drops the steps above `depth` without undoing them: a change that could
// not be made at all.
void ForgetTo(size_t depth);

// Takes the terminal again after a stop: redoes the mode and cursor steps
// (the screen's modes), oldest first. The frames are their owners' to redraw.
void RedoAll();

// Undoes every step for the process's end (exit, an uncaught exception, a
// fatal error). A frame still waiting for its turn is not drawn: the
// terminal keeps what it showed when the end came, and no frame can land
// after a fatal error's line.
//
// On these roads and at the normal end of a run, a mode that cannot be put
// back is told on standard error and in the log when that is the sink
// ("restore terminal mode: <reason>"), and the process ends with status 1
// instead of 0 (sys::MarkEndFailed; through exit(), with 1).
void RestoreForExit();
// Makes exit(), std::terminate and sys::Fatal / sys::Exit run RestoreForExit;
// the first call does it, later ones nothing.
void GuardProcessEnd();

// Undoes every step with async-signal-safe calls only, for the signal
// handlers. None of its writes blocks.
void RestoreFromSignal();

// How the steps set a terminal mode (tcsetattr by default); a test makes the
// restore fail through it.
using ModeSetter = int (*)(int fd, int when, const termios* mode);
void SetModeSetterForTest(ModeSetter setter);

}  // namespace term
