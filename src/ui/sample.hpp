#pragma once
// The built-in document that the viewer screen shows.

#include <string_view>

namespace ui {

extern const std::string_view kSampleDocument;

}  // namespace ui
