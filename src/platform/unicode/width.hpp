#pragma once
// Grapheme clusters of UTF-8 text and the terminal columns they take: the one
// width model of every drawing of text (the renderer's cut, the text input,
// the chooser and the Markdown renderer).

#include <cstddef>
#include <string_view>
#include <vector>

namespace unicode {

// The length in bytes of the grapheme cluster (user-perceived character) that
// begins at text[at], which must lie inside `text`. A byte that is not part of
// well-formed UTF-8 is a cluster of its own, and so is every control
// character but CR before LF.
std::size_t ClusterLength(std::string_view text, std::size_t at);

// The text split into grapheme clusters.
std::vector<std::string_view> Graphemes(std::string_view text);

// The start of the cluster that ends at `end` (above 0), a cluster boundary:
// the step back that ClusterLength takes forward, for walking a long text
// from a cursor without splitting all of it.
std::size_t ClusterStart(std::string_view text, std::size_t end);

// The first position after `at`, a cluster boundary, where the break between
// the characters on either side does not depend on any text before them (the
// end of the text when there is none). Such a boundary stays where it is
// whatever is changed before it, so splitting can start again there.
std::size_t FixedBoundaryAfter(std::string_view text, std::size_t at);

// The columns one cluster takes:
//   - 2 for East Asian wide and full-width characters, an emoji shown as one
//     (with U+FE0F after a narrow character too), a flag (a pair of regional
//     indicators) and a sequence of pictographs joined by U+200D;
//   - 0 for a control character and for combining marks standing alone;
//   - 1 for an invalid byte (it is shown as U+FFFD) and everything else.
// Marks that join a cluster add nothing to its base.
int ClusterWidth(std::string_view cluster);

// The columns the whole text takes.
int DisplayWidth(std::string_view text);

}  // namespace unicode
