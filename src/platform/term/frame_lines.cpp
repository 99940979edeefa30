#include "term/frame_lines.hpp"

#include "unicode/line_width.hpp"

namespace term {
namespace {

constexpr std::string_view kShortReset = "\x1b[m";  // as kResetAttributes

// Whether the SGR sequence `sgr` (ESC "[" ... "m") resets every attribute
// before what else it sets, and whether it sets anything after that.
struct SgrEffect {
  bool resets;
  bool sets;
};
SgrEffect EffectOf(std::string_view sgr) {
  const std::string_view params = sgr.substr(2, sgr.size() - 3);
  if (params.empty() || params == "0") return {true, false};
  if (params.size() > 1 && params[0] == '0' && params[1] == ';') return {true, true};
  return {false, true};
}

bool IsSgr(std::string_view sequence) { return sequence.size() >= 3 && sequence[1] == '[' && sequence.back() == 'm'; }

// Follows the SGR sequences of `text` into `open`: the sequences since the
// last reset, which set what is on at the text's end.
void FollowAttributes(std::string_view text, std::string& open) {
  for (size_t at = text.find('\x1b'); at != std::string_view::npos; at = text.find('\x1b', at)) {
    const std::string_view sequence = text.substr(at, unicode::EscapeLength(text.substr(at)));
    at += sequence.size();
    if (!IsSgr(sequence)) continue;
    const SgrEffect effect = EffectOf(sequence);
    if (effect.resets) open.clear();
    if (effect.sets) open += sequence;
  }
  // Colours set over and over without a reset keep their newest only, so
  // that what a line carries stays small.
  constexpr size_t kMostCarried = 256;
  if (open.size() > kMostCarried) open.erase(0, open.find('\x1b', open.size() - kMostCarried));
}

bool StartsWithReset(std::string_view line) {
  if (line.empty() || line[0] != '\x1b') return false;
  const std::string_view sequence = line.substr(0, unicode::EscapeLength(line));
  return IsSgr(sequence) && EffectOf(sequence).resets;
}

// `line` made to start and end with the default attributes: what the lines
// above left on (`open`) goes first, and a reset last when anything is on at
// its end. `open` follows the line.
// A line's last reset is written in its short form, ESC "[m".
std::string SelfContained(std::string line, std::string& open) {
  if (open.empty() && line.find('\x1b') == std::string::npos) return line;
  std::string out;
  if (!open.empty() && !StartsWithReset(line)) out = open;
  FollowAttributes(line, open);
  out += line;
  if (!open.empty()) {
    out += kShortReset;
  } else if (out.ends_with(kResetAttributes)) {
    out.replace(out.size() - kResetAttributes.size(), kResetAttributes.size(), kShortReset);
  }
  return out;
}

}  // namespace

std::vector<std::string> FrameLines(std::string_view frame, Size size) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t end = frame.find('\n', start);
    pieces.push_back(frame.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Only the rows the terminal shows are cut: a long list is not walked, but
  // the colours it leaves on are followed.
  size_t first = 0;
  std::string open;
  if (size.height > 0 && pieces.size() > static_cast<size_t>(size.height)) {
    first = pieces.size() - static_cast<size_t>(size.height);
    FollowAttributes(frame.substr(0, static_cast<size_t>(pieces[first].data() - frame.data())), open);
  }
  std::vector<std::string> lines;
  lines.reserve(pieces.size() - first);
  for (size_t i = first; i < pieces.size(); ++i) {
    lines.push_back(SelfContained(unicode::FitToWidth(pieces[i], size.width), open));
  }
  return lines;
}

}  // namespace term
