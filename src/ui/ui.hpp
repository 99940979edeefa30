#pragma once
// The viewer screen: the built-in document, rendered for the terminal, in a
// scrollable view 20 rows high with a help line below it.

#include <string>
#include <utility>

#include "data/data.hpp"
#include "sys/result.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "widgets/viewport.hpp"

namespace ui {

// The viewer screen's state.
struct example {
  widgets::Viewport viewport;

  term::Cmd Init() const;
  std::pair<example, term::Cmd> Update(const term::Msg& msg) const;
  std::string View() const;
};

// A viewport 78 columns wide and 20 rows high holding the sample document,
// rendered once in the plain style; the renderer's error when the style or
// the rendering fails.
sys::Result<example> newExample();

// The help line below the viewport, painted in colour 241.
std::string helpView();

// Runs the viewer screen to its end. The profile is not shown. Ends the
// process with status 1 when the screen cannot be built or run.
void GraphicUi(const data::HostDetails& profile);

}  // namespace ui
