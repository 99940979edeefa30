#pragma once
// Display widths of UTF-8 text in terminal columns, by grapheme cluster.

#include <string_view>
#include <vector>

namespace widgets {

// The text split into grapheme clusters (user-perceived characters). A byte
// that is not part of valid UTF-8 is a cluster of its own.
std::vector<std::string_view> Graphemes(std::string_view text);

// The columns one cluster takes: 2 for wide and full-width characters, 0 for
// a lone combining mark or control character, else 1. An invalid byte takes 1.
int ClusterWidth(std::string_view cluster);

// The columns the whole text takes.
int DisplayWidth(std::string_view text);

}  // namespace widgets
