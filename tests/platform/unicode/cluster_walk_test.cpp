// Walking clusters one at a time must find exactly the boundaries that
// splitting the whole text finds, from either direction.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "unicode/width.hpp"

namespace {

// The byte offsets where Graphemes puts a cluster boundary, 0 and the end included.
std::vector<std::size_t> SplitBoundaries(std::string_view text) {
  std::vector<std::size_t> out = {0};
  for (std::string_view cluster : unicode::Graphemes(text)) out.push_back(out.back() + cluster.size());
  return out;
}

const std::vector<std::string> kTexts = {
    "plain ascii",
    "e\u0301te\u0301",                                                // combining marks
    "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EB",             // regional indicators: pairs and one left over
    "a\U0001F1EB\U0001F1F7\U0001F1E9b",                               // pairs between letters
    "\U0001F468\u200D\U0001F469\u200D\U0001F467 x \u200D\U0001F469",  // joined family, a stray joiner
    "\u2764\uFE0F\U0001F44D\U0001F3FD",                               // selector, skin tone
    "\u1100\u1161\u11A8\uAC00\u11A8",                                 // conjoining jamo
    "\u0915\u094D\u0937\u093F",                                       // Devanagari
    "\u0600\u0661x",                                                  // a prepended mark
    "bad\xFF\xC3(\xE2\x82",                                           // bytes that are not UTF-8
    "\x80\x80\xE4\xB8\xAD"
    "a",                  // stray continuation bytes
    "\u0301\u0301start",  // marks with nothing before them
};

TEST(ClusterWalk, ForwardAndBackwardFindTheBoundariesOfTheWholeSplit) {
  for (const std::string& text : kTexts) {
    const std::vector<std::size_t> want = SplitBoundaries(text);
    std::vector<std::size_t> forward = {0};
    while (forward.back() < text.size())
      forward.push_back(forward.back() + unicode::ClusterLength(text, forward.back()));
    EXPECT_EQ(forward, want) << text;
    std::vector<std::size_t> backward = {text.size()};
    while (backward.front() > 0) backward.insert(backward.begin(), unicode::ClusterStart(text, backward.front()));
    EXPECT_EQ(backward, want) << text;
  }
}

TEST(ClusterWalk, SplittingAgainFromAFixedBoundaryGivesTheSameClusters) {
  for (const std::string& text : kTexts) {
    const std::vector<std::size_t> whole = SplitBoundaries(text);
    for (std::size_t at : whole) {
      if (at == text.size()) break;
      const std::size_t fixed = unicode::FixedBoundaryAfter(text, at);
      ASSERT_GT(fixed, at);
      ASSERT_LE(fixed, text.size());
      // A boundary of the whole text, from which the rest splits as it did
      // with the text before it cut off.
      EXPECT_NE(std::find(whole.begin(), whole.end(), fixed), whole.end()) << text << " after " << at;
      const std::string rest = text.substr(fixed);
      std::vector<std::size_t> tail;
      for (std::size_t b : whole) {
        if (b >= fixed) tail.push_back(b - fixed);
      }
      EXPECT_EQ(SplitBoundaries(rest), tail) << text << " after " << at;
    }
  }
}

}  // namespace
