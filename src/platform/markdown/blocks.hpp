#pragma once
// Lays out the blocks of a parsed document as plain text.

#include <cmark-gfm.h>

#include <string>

#include "markdown/style.hpp"

namespace markdown {

// The whole rendered text of `document`: an empty line, the blocks separated
// by empty lines and set in by the style's margin, an empty line. Lines are at
// most `style.TextWidth()` columns wide, margin aside, but for words and
// tables that cannot be made narrower.
std::string LayoutDocument(cmark_node* document, const Style& style);

}  // namespace markdown
