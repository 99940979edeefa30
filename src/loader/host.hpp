#pragma once
// The host chooser's state.

#include <string>
#include <vector>

namespace loader {

struct host {
  int tic = 60;                      // seconds left on the countdown
  std::string t;                     // the title
  std::vector<std::string> choices;  // the profile names, in listing order
  int choice = 0;                    // the selected row
  bool Quitting = false;             // set by a quit key or the end of the countdown
  std::string File;                  // the chosen profile's name
};

}  // namespace loader
