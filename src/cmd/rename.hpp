#pragma once
// The rename dialog: asks for another file name when the chosen one is taken.

#include <string>
#include <utility>

#include "colour/colour.hpp"
#include "data/data.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "widgets/textinput.hpp"

namespace cmd {

// The dialog's input holds at most this many characters.
inline constexpr int kRenameLimit = 20;

struct rename {
  widgets::TextInput textInput;
  data::HostDetails conn;
  bool chosen = false;  // set once the profile has been written
  // Why the last confirmation wrote nothing; shown below the input until the
  // next key.
  std::string reason;

  term::Cmd Init() const;
  std::pair<rename, term::Cmd> Update(const term::Msg& msg) const;
  std::string View() const;
};

// The start state: the input empty and focused, `conn` the profile to write,
// the placeholder painted for `profile`.
rename newRename(const data::HostDetails& c, colour::Profile profile);

// Runs the dialog to its end. A failed run is a fatal error.
void cfgRename(const data::HostDetails& c, colour::Profile profile);

// Writes `conn` as <home>/.vrek/hosts/<typed name>, never over a file that is
// there by then.
void renameCfg(const rename& state);

}  // namespace cmd
