#pragma once
// Lays out the blocks of a parsed document as lines of plain text.

#include <cmark-gfm.h>

#include <string>
#include <vector>

#include "markdown/style.hpp"

namespace markdown {

using Lines = std::vector<std::string>;

// The lines of `document`'s blocks, at most `style.TextWidth()` columns wide
// (but for words and tables that cannot be made narrower), without margins.
// Blocks are separated by one empty line.
Lines LayoutDocument(cmark_node* document, const Style& style);

}  // namespace markdown
