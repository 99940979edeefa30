#pragma once
// Display widths of UTF-8 text in terminal columns, by grapheme cluster.

#include <cstddef>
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

// Walking the clusters of a long text one at a time, without splitting all of
// it. A cluster boundary found this way is one that Graphemes finds too.

// The end of the cluster that begins at `start`, a cluster boundary.
std::size_t ClusterEnd(std::string_view text, std::size_t start);

// The start of the cluster that ends at `end` (above 0), a cluster boundary.
std::size_t ClusterStart(std::string_view text, std::size_t end);

// The first position after `at`, a cluster boundary, where the break between the characters on
// either side does not depend on any text before them (the end of the text
// when there is none). Such a boundary stays where it is whatever is changed
// before it, so splitting can start again there.
std::size_t FixedBoundaryAfter(std::string_view text, std::size_t at);

}  // namespace widgets
