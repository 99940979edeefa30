#pragma once
// The viewer screen.

#include "data/data.hpp"

namespace ui {

// Runs the viewer screen to its end. Ends the process with status 1 when it
// cannot start or fails.
void GraphicUi(const data::HostDetails& profile);

}  // namespace ui
