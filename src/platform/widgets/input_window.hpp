#pragma once
// The part of a long single line that a drawing of a given width shows.

#include <cstddef>
#include <utility>

#include "widgets/text_model.hpp"

namespace widgets {

// A focused line wider than its room shows the part around the cursor; the
// part's start stays where it was as long as the cursor cell fits after it,
// so that moving inside the shown part does not scroll it. A blurred line
// shows the start of its text. A drawing measures no more than the width it
// is given, whatever the length of the text.
class InputWindow {
 public:
  // The bytes [first, last) of `text` shown in `room` columns, the cursor
  // cell (a blank at the end of the text) among them when `focused`.
  std::pair<std::size_t, std::size_t> Shown(const TextModel& text, int room, bool focused) const;

  // The shown part now begins at byte `first`.
  void StartAt(std::size_t first) { start_ = first; }
  // After an edit that may have moved the character boundaries from byte
  // `changed` on (TextModel's edits return it): the start goes back to a
  // boundary the edit left in place.
  void Edited(std::size_t changed) { start_ = changed < start_ ? changed : start_; }

 private:
  std::size_t start_ = 0;  // where the shown part began when last drawn scrolled
};

}  // namespace widgets
