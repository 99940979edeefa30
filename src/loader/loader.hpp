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

// Logs the start, runs the chooser over `names` with `title` to its end and
// returns. A run the terminal cannot give ends the process with status 1.
// Takes the names by value: the state keeps them, so a caller that moves its
// list in leaves one copy of a long listing in memory, not two.
void Loader(std::vector<std::string> names, std::string title, std::string file);

// The list's handling of one message: moves, the choice, the countdown and
// window sizes.
std::pair<host, term::Cmd> choicesUpdate(const term::Msg& msg, host state);

// The list view: title, rows, countdown and help.
std::string choicesView(const host& state);

// One row: "[x] " + label painted in 212 when selected, else "[ ] " + label.
// The label is made printable first, so a name can neither break the row nor
// reach the terminal as a control sequence.
std::string checkbox(std::string_view label, bool selected);

// `text` in the foreground palette colour `colour` under the chooser's profile.
std::string colorFg(std::string_view text, std::string_view colour);

// A painter for one colour under the chooser's profile.
colour::Painter makeFgStyle(std::string_view colour);

// The help line's painter (colour 241) and its separator " • " (colour 236),
// made once on first use for the chooser's profile.
const colour::Painter& subtle();
const std::string& dot();

// The profile the chooser paints with: the terminal's, unless one was chosen
// with UseColourProfile (the tests show every profile this way).
colour::Profile paintProfile();
void UseColourProfile(colour::Profile profile);

// The half-open range [first, last) of rows that the view shows: all of them
// when the frame fits the terminal (or its height is unknown), else the
// window that holds the selection, starting at `top` where it can.
std::pair<int, int> shownRows(const host& state);

}  // namespace loader
