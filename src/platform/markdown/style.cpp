#include "markdown/style.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <set>

#include "json/json.hpp"
#include "markdown/text.hpp"
#include "sys/error.hpp"
#include "sys/read_file.hpp"
#include "unicode/quote.hpp"
#include "unicode/width.hpp"

namespace markdown {
namespace {

// Limits that keep every document readable: at least this many columns of
// text, and nothing so wide that a line could never be shown.
constexpr int kMinTextWidth = 10;
constexpr int kMaxWrapWidth = 1000;
constexpr int kMaxMarkerWidth = 16;

// Names from a style file are quoted as the command line quotes user words,
// so that no byte of them acts on the terminal when the error is shown.
std::string Quoted(std::string_view text) { return unicode::Quote(text); }

// A whole number from the style, or nullopt when the value is not one.
std::optional<int> WholeNumber(const json::Value& value) {
  if (value.kind != json::Kind::Number) return std::nullopt;
  std::optional<std::int64_t> n = value.Integer();
  if (!n || *n < 0 || *n > kMaxWrapWidth) return std::nullopt;
  return static_cast<int>(*n);
}

// Checks a marker text; returns the problem, or empty when it is fine.
std::string MarkerProblem(std::string_view key, const json::Value& value) {
  if (value.kind != json::Kind::String) return Quoted(key) + " must be a text";
  if (HasControl(value.text)) return Quoted(key) + " must not hold control characters";
  if (unicode::DisplayWidth(value.text) > kMaxMarkerWidth) {
    return Quoted(key) + " must be at most " + std::to_string(kMaxMarkerWidth) + " columns wide";
  }
  return {};
}

// A style file is a few lines; anything much larger is not one.
constexpr std::size_t kMaxStyleBytes = 64 * 1024;

}  // namespace

sys::Result<Style> ParseStyle(std::string_view json_text) {
  std::optional<json::Value> doc = json::Parse(json_text);
  if (!doc) return sys::Error{"not valid JSON"};
  if (doc->kind != json::Kind::Object) return sys::Error{"not a JSON object"};
  Style style;
  std::set<std::string> seen;
  for (const auto& [key, value] : doc->members) {
    if (!seen.insert(key).second) return sys::Error{Quoted(key) + " is given twice"};
    if (key == "margin" || key == "wrap_width") {
      std::optional<int> n = WholeNumber(value);
      if (!n) {
        return sys::Error{Quoted(key) + " must be a whole number from 0 to " + std::to_string(kMaxWrapWidth)};
      }
      (key == "margin" ? style.margin : style.wrap_width) = *n;
    } else if (key == "bullet" || key == "task_checked" || key == "task_unchecked") {
      if (std::string problem = MarkerProblem(key, value); !problem.empty()) {
        return sys::Error{problem};
      }
      (key == "bullet" ? style.bullet : key == "task_checked" ? style.task_checked : style.task_unchecked) = value.text;
    } else {
      return sys::Error{"unknown setting " + Quoted(key)};
    }
  }
  if (style.TextWidth() < kMinTextWidth) {
    return sys::Error{"\"wrap_width\" must leave at least " + std::to_string(kMinTextWidth) +
                      " columns between the margins"};
  }
  return style;
}

sys::Result<Style> LoadStyle(std::string_view name) {
  std::string path(name);
  struct stat st {};
  bool exists = !path.empty() && ::stat(path.c_str(), &st) == 0;
  if (!exists && !path.empty() && errno != ENOENT && errno != ENOTDIR) {
    return sys::PathFailure("open", path, errno);
  }
  if (!exists) {
    if (name == kPlainStyle) return Style{};
    return sys::Error{"no style file or built-in style named " + Quoted(name)};
  }
  sys::Result<std::string> content = sys::ReadWholeFile(path, kMaxStyleBytes);
  if (!content) return content.failure();
  sys::Result<Style> style = ParseStyle(*content);
  if (!style) return sys::Error{"style " + path + ": " + style.error()};
  return style;
}

}  // namespace markdown
