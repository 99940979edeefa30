#pragma once
// The viewer screen: the built-in document, rendered for the terminal, in a
// scrollable view 20 rows high with a help line below it; on a terminal too
// short for that frame, the view is as high as leaves room for the help.

#include <string>
#include <utility>

#include "colour/colour.hpp"
#include "data/data.hpp"
#include "sys/result.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "widgets/viewport.hpp"

namespace ui {

// The viewer screen's state.
struct example {
  widgets::Viewport viewport;
  colour::Profile profile = colour::Profile::None;  // what the help line is painted for

  term::Cmd Init() const;
  std::pair<example, term::Cmd> Update(const term::Msg& msg) const;
  std::string View() const;
};

// A viewport 78 columns wide and 20 rows high holding the sample document,
// rendered once in the plain style, with the help line painted for
// `profile`; the renderer's error when the style or the rendering fails.
sys::Result<example> newExample(colour::Profile profile);

// The help line below the viewport, painted in colour 241 under `profile`.
std::string helpView(colour::Profile profile);

// Runs the viewer screen to its end, painted for `colours`. The profile is
// not shown. Ends the process with status 1 when the screen cannot be built
// or run.
void GraphicUi(const data::HostDetails& profile, colour::Profile colours);

}  // namespace ui
