#pragma once
// Reading the parsed document: node kinds, including the extensions' own.

#include <cmark-gfm.h>

#include <string>

namespace markdown {

// True when `node` is of the extension node type called `name` ("table",
// "table_row", "table_header", "table_cell", "strikethrough", "tasklist").
bool IsExtension(cmark_node* node, const char* name);

// The text of `node`'s inline children: soft breaks as blanks, hard breaks
// as "\n", links followed by their address, control characters made
// harmless. Walks without recursion, so any nesting depth is safe.
std::string InlineText(cmark_node* node);

}  // namespace markdown
