#include "markdown/text.hpp"

#include <utf8proc.h>

#include <algorithm>

#include "sys/ascii.hpp"
#include "unicode/printable.hpp"
#include "unicode/utf8.hpp"
#include "unicode/width.hpp"

namespace markdown {
namespace {

// A document's zero-width spaces, bidirectional marks and the like are its
// own text, there to be shown as the document means them: only controls are
// replaced.
constexpr unicode::FormatCharacters kDocumentFormat = unicode::FormatCharacters::kKeep;

bool IsPlainAscii(std::string_view text) { return std::all_of(text.begin(), text.end(), sys::IsPrintableAscii); }

// C0, DEL and C1.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// True for well-formed UTF-8 without control characters: text that AppendClean
// would copy unchanged. Most text is; this saves the copies for it.
bool NeedsNoCleaning(std::string_view text) {
  bool clean = true;
  const auto plain = [](char c) { return sys::IsPrintableAscii(c); };  // most of a document, in runs
  const auto check = [&](const unicode::Utf8Unit& unit) { clean = clean && !unit.IsBad() && !IsControl(unit.code); };
  const auto skip = [](std::string_view) {};
  unicode::WalkUtf8(text, plain, skip, check);
  return clean;
}

}  // namespace

bool HasControl(std::string_view text) {
  for (const unicode::Utf8Unit unit : unicode::Utf8Units(text)) {
    if (!unit.IsBad() && IsControl(unit.code)) return true;
  }
  return false;
}

std::string CleanInline(std::string_view text) {
  std::string out;
  AppendClean(out, text);
  return out;
}

void AppendClean(std::string& out, std::string_view text) {
  if (NeedsNoCleaning(text)) {
    out += text;
    return;
  }
  std::string blanked(text);
  for (char& c : blanked) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  out += unicode::Printable(blanked, kDocumentFormat);
}

std::string CleanPreformatted(std::string_view line) {
  if (IsPlainAscii(line)) return std::string(line);
  std::string out;
  int column = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    std::string piece =
        unicode::Printable(line.substr(start, tab == std::string_view::npos ? tab : tab - start), kDocumentFormat);
    out += piece;
    if (tab == std::string_view::npos) break;
    column += unicode::DisplayWidth(piece);
    int spaces = 4 - column % 4;
    out.append(static_cast<std::size_t>(spaces), ' ');
    column += spaces;
    start = tab + 1;
  }
  return out;
}

std::string Upper(std::string_view text) {
  if (IsPlainAscii(text)) return sys::AsciiUpper(text);
  std::string out;
  out.reserve(text.size());
  for (const unicode::Utf8Unit unit : unicode::Utf8Units(text)) {
    if (unit.code < 0x80) {
      out += sys::AsciiUpper(static_cast<char>(unit.code));
    } else if (unit.IsBad()) {
      out += unit.bytes;  // repairing is not Upper's part: a bad byte stays
    } else {
      unicode::AppendUtf8(out, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(unit.code))));
    }
  }
  return out;
}

void WrapLines(std::string_view text, int width, bool break_long_words, const LineSink& sink) {
  if (width < 1) width = 1;
  std::string line;  // reused for every line, so its buffer is made once
  line.reserve(static_cast<std::size_t>(width) + 8);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string_view hard = text.substr(start, end == std::string_view::npos ? end : end - start);
    line.clear();
    int used = 0;
    bool sent = false;  // a long word of this hard line went out on its own line
    std::size_t at = 0;
    while (at < hard.size()) {
      if (hard[at] == ' ') {
        ++at;
        continue;
      }
      std::size_t stop = hard.find(' ', at);
      if (stop == std::string_view::npos) stop = hard.size();
      std::string_view word = hard.substr(at, stop - at);
      at = stop;
      int columns = unicode::DisplayWidth(word);
      if (used > 0 && used + 1 + columns <= width) {
        line.push_back(' ');
        line += word;
        used += 1 + columns;
        continue;
      }
      if (used > 0) {
        sink(line, used);
        line.clear();
        used = 0;
      }
      if (columns > width && !break_long_words) {
        sink(word, columns);
        sent = true;
        continue;
      }
      if (columns > width) {
        // The last piece of a cut word may take more words after it.
        std::vector<std::string> pieces = Cut(word, width);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) sink(pieces[i], unicode::DisplayWidth(pieces[i]));
        line = pieces.back();
        used = unicode::DisplayWidth(line);
        continue;
      }
      line.assign(word);
      used = columns;
    }
    // An empty hard line is one empty line; a long word that ended the hard
    // line leaves nothing more to send.
    if (used > 0 || !sent) sink(line, used);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

std::vector<std::string> Wrap(std::string_view text, int width, bool break_long_words, std::vector<int>* columns) {
  std::vector<std::string> lines;
  WrapLines(text, width, break_long_words, [&](std::string_view line, int used) {
    lines.emplace_back(line);
    if (columns) columns->push_back(used);
  });
  return lines;
}

std::vector<std::string> Cut(std::string_view line, int width) {
  if (width < 1) width = 1;
  std::vector<std::string> pieces;
  if (IsPlainAscii(line)) {
    for (std::size_t at = 0; at < line.size(); at += static_cast<std::size_t>(width)) {
      pieces.emplace_back(line.substr(at, static_cast<std::size_t>(width)));
    }
    if (pieces.empty()) pieces.emplace_back();
    return pieces;
  }
  std::string piece;
  int used = 0;
  for (std::string_view cluster : unicode::Graphemes(line)) {
    int columns = unicode::ClusterWidth(cluster);
    if (used > 0 && used + columns > width) {
      pieces.push_back(std::move(piece));
      piece.clear();
      used = 0;
    }
    piece += cluster;
    used += columns;
  }
  pieces.push_back(std::move(piece));
  return pieces;
}

std::string TrimTrailingBlanks(std::string line) {
  std::size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  return line;
}

}  // namespace markdown
