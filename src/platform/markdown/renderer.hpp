#pragma once
// Markdown in, plain terminal text out.
//
// Reads CommonMark with the table, task-list, strikethrough and autolink
// extensions and writes text without colour or other attributes: the
// document framed by an empty line before and after, every line set in by the
// style's margin and word-wrapped to the columns between the margins.

#include <string>
#include <string_view>

#include "markdown/style.hpp"
#include "sys/result.hpp"

namespace markdown {

class Renderer {
 public:
  explicit Renderer(Style style) : style_(std::move(style)) {}

  // A renderer in the style called `style_name` (see LoadStyle); the error
  // text when that style cannot be had.
  static sys::Result<Renderer> Make(std::string_view style_name);

  // The rendered document; an error only when the text cannot be parsed.
  sys::Result<std::string> Render(std::string_view markdown) const;

  const Style& style() const { return style_; }

 private:
  Style style_;
};

}  // namespace markdown
