#include "markdown/style.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <set>

#include "json/json.hpp"
#include "markdown/text.hpp"
#include "sys/error.hpp"
#include "sys/read_file.hpp"
#include "unicode/width.hpp"

namespace markdown {
namespace {

// Limits that keep every document readable: at least this many columns of
// text, and nothing so wide that a line could never be shown.
constexpr int kMinTextWidth = 10;
constexpr int kMaxWrapWidth = 1000;
constexpr int kMaxMarkerWidth = 16;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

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
constexpr off_t kMaxStyleBytes = 64 * 1024;

// The whole content of the style file at `path`, whose `stat` is `st`, or
// the error text. Only a regular file is read: a pipe or a device could keep
// the read waiting or never end it.
Result<std::string> ReadStyleFile(const std::string& path, const struct stat& st) {
  using Text = Result<std::string>;
  if (S_ISDIR(st.st_mode)) return Text::Fail(sys::PathError("read", path, EISDIR));
  if (!S_ISREG(st.st_mode)) return Text::Fail("style " + path + ": not a regular file");
  if (st.st_size > kMaxStyleBytes) return Text::Fail("style " + path + ": too large for a style file");
  std::string error;
  std::optional<std::string> content = sys::ReadWholeFile(path, &error);
  if (!content) return Text::Fail(std::move(error));
  return Text::Ok(std::move(*content));
}

}  // namespace

Result<Style> ParseStyle(std::string_view json_text) {
  std::optional<json::Value> doc = json::Parse(json_text);
  if (!doc) return Result<Style>::Fail("not valid JSON");
  if (doc->kind != json::Kind::Object) return Result<Style>::Fail("not a JSON object");
  Style style;
  std::set<std::string> seen;
  for (const auto& [key, value] : doc->members) {
    if (!seen.insert(key).second) return Result<Style>::Fail(Quoted(key) + " is given twice");
    if (key == "margin" || key == "wrap_width") {
      std::optional<int> n = WholeNumber(value);
      if (!n) {
        return Result<Style>::Fail(Quoted(key) + " must be a whole number from 0 to " + std::to_string(kMaxWrapWidth));
      }
      (key == "margin" ? style.margin : style.wrap_width) = *n;
    } else if (key == "bullet" || key == "task_checked" || key == "task_unchecked") {
      if (std::string problem = MarkerProblem(key, value); !problem.empty()) {
        return Result<Style>::Fail(problem);
      }
      (key == "bullet" ? style.bullet : key == "task_checked" ? style.task_checked : style.task_unchecked) = value.text;
    } else {
      return Result<Style>::Fail("unknown setting " + Quoted(key));
    }
  }
  if (style.TextWidth() < kMinTextWidth) {
    return Result<Style>::Fail("\"wrap_width\" must leave at least " + std::to_string(kMinTextWidth) +
                               " columns between the margins");
  }
  return Result<Style>::Ok(std::move(style));
}

Result<Style> LoadStyle(std::string_view name) {
  std::string path(name);
  struct stat st {};
  bool exists = !path.empty() && ::stat(path.c_str(), &st) == 0;
  if (!exists && !path.empty() && errno != ENOENT && errno != ENOTDIR) {
    return Result<Style>::Fail(sys::PathError("open", path, errno));
  }
  if (!exists) {
    if (name == kPlainStyle) return Result<Style>::Ok(Style{});
    return Result<Style>::Fail("no style file or built-in style named " + Quoted(name));
  }
  Result<std::string> content = ReadStyleFile(path, st);
  if (!content) return Result<Style>::Fail(content.error);
  Result<Style> style = ParseStyle(*content.value);
  if (!style) return Result<Style>::Fail("style " + path + ": " + style.error);
  return style;
}

}  // namespace markdown
