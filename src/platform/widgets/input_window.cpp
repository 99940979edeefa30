#include "widgets/input_window.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "sys/ascii.hpp"
#include "unicode/printable.hpp"
#include "unicode/width.hpp"

namespace widgets {
namespace {

// Whether all eight bytes of `word` are printable ASCII: none below 0x20,
// none at 0x7F or above. Adding 1 to bytes that are all printable carries
// nothing, and neither does taking 0x20 from them.
bool AllPrintable(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const std::uint64_t below = (word - kOnes * 0x20) & ~word;
  const std::uint64_t above = (word + kOnes) | word;
  return ((below | above) & kHighs) == 0;
}

std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The end of the run of printable ASCII that starts at `from`, looked for no
// further than `limit`; eight bytes at a time where they all are.
std::size_t PlainRunEnd(std::string_view text, std::size_t from, std::size_t limit) {
  while (from + 8 <= limit && AllPrintable(Word(text.data() + from))) from += 8;
  while (from < limit && sys::IsPrintableAscii(text[from])) ++from;
  return from;
}

// The start of the run of printable ASCII that ends at `to`, looked for no
// further back than `limit`.
std::size_t PlainRunStart(std::string_view text, std::size_t to, std::size_t limit) {
  while (to >= limit + 8 && AllPrintable(Word(text.data() + to - 8))) to -= 8;
  while (to > limit && sys::IsPrintableAscii(text[to - 1])) --to;
  return to;
}

// The columns `text` takes as the input draws it: a format character that
// reorders or hides text is drawn as its escape (unicode::Printable).
int DrawnWidth(std::string_view text) {
  return unicode::DisplayWidth(unicode::HoldsHidingFormat(text) ? unicode::Printable(text) : text);
}

// One character of `text` and the columns it takes, found from one of its
// ends; plain ASCII, where each byte is a character of one column, is
// stepped over without asking the Unicode tables.
struct Step {
  std::size_t to;
  int columns;
};

Step Right(std::string_view text, std::size_t from) {
  if (from + 1 < text.size() && sys::IsPrintableAscii(text[from]) && sys::IsPrintableAscii(text[from + 1])) {
    return {from + 1, 1};
  }
  const std::size_t to = from + unicode::ClusterLength(text, from);
  return {to, DrawnWidth(text.substr(from, to - from))};
}

Step Left(std::string_view text, std::size_t from) {
  if (from >= 2 && sys::IsPrintableAscii(text[from - 1]) && sys::IsPrintableAscii(text[from - 2])) {
    return {from - 1, 1};
  }
  const std::size_t to = unicode::ClusterStart(text, from);
  return {to, DrawnWidth(text.substr(to, from - to))};
}

// How far the characters from one end reach within `room` columns, and the
// columns they take. Runs of plain ASCII go a byte a column; a run's byte
// next to other text is left to a single step, since a mark after it (or a
// prepended one before it) would join it.
struct Span {
  std::size_t to;
  int columns;
};

Span Forward(std::string_view text, std::size_t from, int room) {
  int used = 0;
  while (from < text.size()) {
    const std::size_t limit = std::min(text.size(), from + static_cast<std::size_t>(std::max(room - used, 0)) + 1);
    const std::size_t run = PlainRunEnd(text, from, limit);
    std::size_t plain = run - from;
    if (run < text.size() && plain > 0) --plain;
    plain = std::min(plain, static_cast<std::size_t>(std::max(room - used, 0)));
    if (plain > 0) {
      from += plain;
      used += static_cast<int>(plain);
      continue;
    }
    const Step step = Right(text, from);
    if (used + step.columns > room) break;
    used += step.columns;
    from = step.to;
  }
  return {from, used};
}

Span Backward(std::string_view text, std::size_t to, int room) {
  int used = 0;
  while (to > 0) {
    const std::size_t reach = static_cast<std::size_t>(std::max(room - used, 0)) + 1;
    const std::size_t limit = to > reach ? to - reach : 0;
    const std::size_t run = PlainRunStart(text, to, limit);
    std::size_t plain = to - run;
    if (run > 0 && plain > 0) --plain;
    plain = std::min(plain, static_cast<std::size_t>(std::max(room - used, 0)));
    if (plain > 0) {
      to -= plain;
      used += static_cast<int>(plain);
      continue;
    }
    const Step step = Left(text, to);
    if (used + step.columns > room) break;
    used += step.columns;
    to = step.to;
  }
  return {to, used};
}

}  // namespace

std::pair<std::size_t, std::size_t> InputWindow::Shown(const TextModel& text, int room, bool focused) const {
  const std::string_view head = text.Before();
  const std::string_view tail = text.After();
  const std::size_t at = text.Cursor();
  // How far the text reaches from its start within `columns`, across the
  // cursor, which is a boundary on both sides of the gap.
  auto from_start = [&](int columns) {
    const Span first = Forward(head, 0, columns);
    return first.to < head.size() ? first.to : at + Forward(tail, 0, columns - first.columns).to;
  };
  // Blurred, the start of the text; focused, all of it where it fits with
  // the end cell too.
  if (!focused) return {0, from_start(room)};
  if (from_start(room - (tail.empty() ? 1 : 0)) == text.Size()) return {0, text.Size()};
  const Step cell = tail.empty() ? Step{0, 1} : Right(tail, 0);
  // The shown part starts where it began before, moved right only as far as
  // the cursor cell needs, or left while that fills the line. The column
  // after the end stays free for the cursor, so that moving it off the end
  // does not shift the text.
  const Span before = Backward(head, at, room - cell.columns);
  std::size_t first = std::max(before.to, std::min(start_, at));
  const Span after = Forward(tail, cell.to, room - cell.columns);
  if (after.to == tail.size()) {
    const int spare = room - cell.columns - after.columns - (tail.empty() ? 0 : 1);
    first = std::min(first, spare == room - cell.columns ? before.to : Backward(head, at, spare).to);
  }
  // Plain ASCII is as wide as it is long, which is what DrawnWidth finds
  // for it too.
  const std::string_view left_part = head.substr(first);
  const int left =
      PlainRunStart(left_part, left_part.size(), 0) == 0 ? static_cast<int>(left_part.size()) : DrawnWidth(left_part);
  return {first, at + Forward(tail, cell.to, room - left - cell.columns).to};
}

}  // namespace widgets
