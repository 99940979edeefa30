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

// The columns one cluster takes, never fewer than the common terminals draw
// it in: they give each code point its own columns and add them up.
//   - 2 for an East Asian wide or full-width character, an emoji (a skin
//     tone too), a narrow character that U+FE0F turns into one, a regional
//     indicator alone, and a flag (a pair of them, counted once);
//   - 1 for other characters, for a spacing mark (the vowel signs of Indic
//     scripts), for a mark that goes before a number (U+0600), and for an
//     invalid byte (it is shown as U+FFFD);
//   - 0 for a control character, a combining mark, a joiner, a variation
//     selector and a tag.
// So a family joined by U+200D takes 6, Hangul jamo L V T 4, "कि" 2.
int ClusterWidth(std::string_view cluster);

// The columns the whole text takes.
int DisplayWidth(std::string_view text);

}  // namespace unicode
