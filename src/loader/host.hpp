#pragma once
// The host chooser's state.

#include <string>
#include <utility>
#include <vector>

#include "colour/colour.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace loader {

struct host {
  int tic = 60;                                     // seconds left on the countdown
  std::string t;                                    // the title
  std::vector<std::string> choices;                 // the profile names, in listing order
  int choice = 0;                                   // the selected row
  bool Quitting = false;                            // set by a quit key or the end of the countdown
  std::string File;                                 // the chosen profile's name
  colour::Profile profile = colour::Profile::None;  // what the frame is painted for

  // A list taller than the terminal is shown through a window of rows.
  int height = 0;  // terminal rows at the last window-size message; 0 while unknown
  int top = 0;     // the first row shown while the list is windowed

  // Starts the countdown.
  term::Cmd Init() const;
  // Quit keys end the chooser; everything else goes to the list. The rvalue
  // form, which the event loop uses, moves the names on instead of copying a
  // long listing for every key.
  std::pair<host, term::Cmd> Update(const term::Msg& msg) const&;
  std::pair<host, term::Cmd> Update(const term::Msg& msg) &&;
  // The list, or the farewell once Quitting is set (drawing it logs a line).
  std::string View() const;
};

}  // namespace loader
