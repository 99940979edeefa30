#pragma once
// The host chooser: the list of profile names that `vrek load` shows.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "colour/colour.hpp"
#include "loader/host.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace loader {

// The countdown's message, delivered one second after each tick().
struct tickMsg {};

// Waits one second, then delivers one tickMsg.
term::Cmd tick();

// Logs the start, runs the chooser over `names` with `title`, painted for
// `profile`, to its end and returns. A run the terminal cannot give ends the
// process with status 1. Takes the names by value: the state keeps them, so a
// caller that moves its list in leaves one copy of a long listing in memory,
// not two.
void Loader(std::vector<std::string> names, std::string title, std::string file, colour::Profile profile);

// The list's handling of one message: moves, the choice, the countdown and
// window sizes.
std::pair<host, term::Cmd> choicesUpdate(const term::Msg& msg, host state);

// The list view: title, rows, countdown and help.
std::string choicesView(const host& state);

// One row: "[x] " + label painted in 212 when selected, else "[ ] " + label.
// The label is made printable first, so a name can neither break the row nor
// reach the terminal as a control sequence.
std::string checkbox(std::string_view label, bool selected, colour::Profile profile);

// `text` in the foreground palette colour `colour` under `profile`.
std::string colorFg(std::string_view text, std::string_view colour, colour::Profile profile);

// A painter for one colour under `profile`.
colour::Painter makeFgStyle(std::string_view colour, colour::Profile profile);

// The half-open range [first, last) of rows that the view shows: all of them
// when the frame fits the terminal (or its height is unknown), else the
// window that holds the selection, starting at `top` where it can.
std::pair<int, int> shownRows(const host& state);

}  // namespace loader
