#pragma once
// The look of rendered documents, and where it comes from: a style file of our
// own JSON format, or the built-in plain style.

#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace markdown {

// The built-in plain style: no colour, no attributes.
inline constexpr std::string_view kPlainStyle = "notty";

struct Style {
  int margin = 2;       // blank columns on each side of the text
  int wrap_width = 80;  // columns of the whole line, margins included
  std::string bullet = "\u2022 ";
  std::string task_checked = "[\u2713] ";
  std::string task_unchecked = "[ ] ";

  // The columns left for text between the margins.
  int TextWidth() const { return wrap_width - 2 * margin; }
};

// A style file's content: one JSON object whose members, all optional, are
// "margin" and "wrap_width" (whole numbers) and "bullet", "task_checked" and
// "task_unchecked" (texts). Any other member, a wrong type or a value out of
// range is an error.
sys::Result<Style> ParseStyle(std::string_view json_text);

// The style called `name`: the style file at path `name` (relative to the
// working directory) when one exists, else the built-in style of that name.
// A file that cannot be read or is not a valid style is an error, and so is a
// name that is neither a file nor a built-in style.
sys::Result<Style> LoadStyle(std::string_view name);

}  // namespace markdown
