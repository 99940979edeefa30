#include "widgets/text_model.hpp"

#include <algorithm>
#include <cstring>

#include "sys/ascii.hpp"
#include "unicode/utf8.hpp"
#include "unicode/width.hpp"

namespace widgets {
namespace {

bool IsSpace(std::string_view cluster) { return cluster == " "; }

}  // namespace

std::string SingleLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t') {
      out += ' ';
    } else if (unicode::IsC1ControlAt(text, i)) {
      ++i;  // and its second byte
    } else if (byte >= 0x20 && byte != 0x7f) {
      out += text[i];
    }
  }
  return out;
}

void TextModel::Clear() {
  buf_.clear();
  at_ = 0;
  gap_end_ = 0;
  pos_ = 0;
  length_ = 0;
}

void TextModel::MoveGapTo(std::size_t at) {
  if (at < at_) {
    const std::size_t n = at_ - at;
    std::memmove(buf_.data() + gap_end_ - n, buf_.data() + at, n);
    gap_end_ -= n;
  } else if (at > at_) {
    const std::size_t n = at - at_;
    std::memmove(buf_.data() + at_, buf_.data() + gap_end_, n);
    gap_end_ += n;
  }
  at_ = at;
}

void TextModel::Put(std::string_view bytes) {
  if (gap_end_ - at_ < bytes.size()) {
    // Widened by at least the text's size, so that a long paste moves what
    // follows the cursor only as often as the text doubles.
    const std::size_t grow = std::max(bytes.size(), buf_.size()) + 16;
    buf_.insert(at_, grow, '\0');
    gap_end_ += grow;
  }
  std::copy(bytes.begin(), bytes.end(), buf_.begin() + static_cast<std::ptrdiff_t>(at_));
  at_ += bytes.size();
}

std::size_t TextModel::Insert(std::string_view text, int limit) {
  if (limit > 0 && length_ >= limit) return kUnchanged;
  if (text.size() == 1 && sys::IsPrintableAscii(text[0])) {
    // A typed letter needs no cleaning and no cut: the common case.
    return Splice(at_, at_, 0, pos_, text, limit);
  }
  const std::string clean = SingleLine(text);
  std::string_view piece = clean;
  if (limit > 0) {
    const auto room = static_cast<std::size_t>(limit - length_);
    std::size_t end = 0;
    for (std::size_t i = 0; i < room && end < piece.size(); ++i) end += unicode::ClusterLength(piece, end);
    piece = piece.substr(0, end);
  }
  return piece.empty() ? kUnchanged : Splice(at_, at_, 0, pos_, piece, limit);
}

std::size_t TextModel::DeleteBack() {
  return pos_ > 0 ? Splice(unicode::ClusterStart(Before(), at_), at_, 1, pos_ - 1, "", 0) : kUnchanged;
}

std::size_t TextModel::DeleteForward() {
  return pos_ < length_ ? Splice(at_, at_ + unicode::ClusterLength(After(), 0), 1, pos_, "", 0) : kUnchanged;
}

std::size_t TextModel::KillToEnd() { return Splice(at_, Size(), length_ - pos_, pos_, "", 0); }

std::size_t TextModel::KillToStart() { return Splice(0, at_, pos_, 0, "", 0); }

// Replaces the bytes [from, to), which hold `removed` whole characters and
// have `before` characters ahead of them, with `piece`. The characters are
// counted anew only from the one before the cut to the first boundary after
// it that no change can move: an inserted combining mark joins the character
// before it, and removing a character between a letter and a mark joins the
// two. The cursor then goes after the character that holds the last byte
// before the cut's end. Nothing changes when the text would hold more
// characters than `limit` (0: no limit).
std::size_t TextModel::Splice(std::size_t from, std::size_t to, int removed, int before, std::string_view piece,
                              int limit) {
  // The cut holds the cursor: [from, at_) lies before it, [at_, to) after it.
  const std::string_view head = Before();
  const std::string_view tail = After();
  const std::size_t cut_in_tail = to - at_;
  if (from == to && piece.size() == 1 && sys::IsPrintableAscii(piece[0]) &&
      (from == 0 || sys::IsPrintableAscii(head[from - 1])) && (tail.empty() || sys::IsPrintableAscii(tail[0]))) {
    // A letter typed between letters (or at an end) is one more character
    // with nothing to join: counted without splitting.
    if (limit > 0 && length_ >= limit) return kUnchanged;
    Put(piece);
    pos_ = before + 1;
    ++length_;
    return from;
  }
  const std::size_t start = from > 0 ? unicode::ClusterStart(head, from) : 0;
  const std::size_t stop = cut_in_tail < tail.size() ? unicode::FixedBoundaryAfter(tail, cut_in_tail) : cut_in_tail;
  const std::string_view kept = tail.substr(cut_in_tail, stop - cut_in_tail);
  const int old_count = (from > start ? 1 : 0) + removed + static_cast<int>(unicode::Graphemes(kept).size());

  std::string region(head.substr(start, from - start));
  region += piece;
  const std::size_t cut_end = region.size();
  region += kept;
  int count = 0;
  std::size_t cursor = 0;
  int pos = before - (from > start ? 1 : 0);
  for (std::size_t at = 0; at < region.size(); ++count) {
    at += unicode::ClusterLength(region, at);
    if (cursor < cut_end) {
      cursor = at;
      ++pos;
    }
  }
  const int length = length_ - old_count + count;
  if (!piece.empty() && limit > 0 && length > limit) {
    return kUnchanged;  // the new text would split into more characters than allowed
  }
  // The cut joins the gap, and the piece goes in at its start.
  at_ = from;
  gap_end_ += cut_in_tail;
  Put(piece);
  MoveGapTo(start + cursor);
  pos_ = pos;
  length_ = length;
  return start;
}

void TextModel::Left() {
  if (pos_ == 0) return;
  MoveGapTo(unicode::ClusterStart(Before(), at_));
  --pos_;
}

void TextModel::Right() {
  if (pos_ == length_) return;
  MoveGapTo(at_ + unicode::ClusterLength(After(), 0));
  ++pos_;
}

void TextModel::WordLeft() {
  auto previous = [this] { return Before().substr(unicode::ClusterStart(Before(), at_)); };
  while (pos_ > 0 && IsSpace(previous())) Left();
  while (pos_ > 0 && !IsSpace(previous())) Left();
}

void TextModel::WordRight() {
  auto next = [this] { return After().substr(0, unicode::ClusterLength(After(), 0)); };
  while (pos_ < length_ && IsSpace(next())) Right();
  while (pos_ < length_ && !IsSpace(next())) Right();
}

void TextModel::MoveTo(int pos) {
  pos = std::clamp(pos, 0, length_);
  // Walked from the cursor or from the nearer end, whichever is closer.
  if (pos < pos_ - pos) {
    MoveGapTo(0);
    pos_ = 0;
  } else if (length_ - pos < pos - pos_) {
    MoveGapTo(Size());
    pos_ = length_;
  }
  while (pos_ < pos) Right();
  while (pos_ > pos) Left();
}

}  // namespace widgets
