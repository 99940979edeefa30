#pragma once
// The entry form of `vrek add`: five text inputs and a submit button.

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "colour/colour.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "widgets/textinput.hpp"

namespace cmd {

// The painted prompts and buttons, made once per colour profile on first use.
struct formStyle {
  std::string focusedPrompt;
  std::string blurredPrompt;
  std::string focusedSubmitButton;
  std::string blurredSubmitButton;
};
const formStyle& styleFor(colour::Profile profile);

// The inputs come first in the focus order, 0 to kInputCount - 1, then the
// submit button.
inline constexpr std::size_t kInputCount = 5;
inline constexpr int kSubmitIndex = static_cast<int>(kInputCount);

struct model {
  int index = 0;
  widgets::TextInput dbFileName;
  widgets::TextInput hostName;
  widgets::TextInput dbName;
  widgets::TextInput userName;
  widgets::TextInput secret;
  std::string submitButton;
  colour::Profile profile = colour::Profile::None;  // what the prompts are painted for
  int height = 0;                                   // terminal rows at the last window-size message; 0 while unknown

  // The five inputs in focus order.
  std::array<widgets::TextInput*, kInputCount> inputs();
  std::array<const widgets::TextInput*, kInputCount> inputs() const;

  term::Cmd Init() const;
  // A caller done with its old state moves it in, so that a key costs no
  // copy of the five texts.
  std::pair<model, term::Cmd> Update(const term::Msg& msg) const&;
  std::pair<model, term::Cmd> Update(const term::Msg& msg) &&;
  // Update done on this state itself, which the event loop calls: a key
  // moves none of the five inputs.
  term::Cmd Apply(const term::Msg& msg);
  // The whole form; on a terminal shorter than it, the rows from the focused
  // input or button on when the last rows would leave it out.
  std::string View() const;
};

// The start state for a terminal of colour profile `profile`: the file name
// input focused, the button blurred.
model initialModel(colour::Profile profile);

// Hands `msg` to each input in focus order; one batch of their commands.
std::pair<model, term::Cmd> updateInputs(const term::Msg& msg, model m);

// The submit action: writes the profile under the typed name, or, when the
// name is taken or can't be used, says so and runs the rename dialog, painted
// for `profile`.
void configurator(const std::array<const widgets::TextInput*, kInputCount>& inputs, colour::Profile profile);

}  // namespace cmd
