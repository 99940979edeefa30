#include "ui/ui.hpp"

namespace ui {

void GraphicUi(const data::HostDetails&) {}  // Placeholder until the viewer is written.

}  // namespace ui
