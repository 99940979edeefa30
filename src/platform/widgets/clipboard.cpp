#include "widgets/clipboard.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "sys/run.hpp"
#include "term/decoder.hpp"
#include "unicode/utf8.hpp"
#include "widgets/textinput.hpp"

namespace widgets {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The full path of `program` in one of PATH's directories, or empty.
std::string FindOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) {
    return "";
  }
  std::string_view dirs(path);
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(program);
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) {
      return "";
    }
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

std::optional<std::string> ReadClipboard(std::chrono::milliseconds limit) {
  std::vector<std::vector<std::string>> tools;
  if (IsSet("WAYLAND_DISPLAY")) {
    tools.push_back({"wl-paste", "--no-newline"});
  }
  if (IsSet("DISPLAY")) {
    tools.push_back({"xclip", "-selection", "clipboard", "-o"});
    tools.push_back({"xsel", "--clipboard", "--output"});
  }
  for (std::vector<std::string> tool : tools) {
    std::string path = FindOnPath(tool[0]);
    if (path.empty()) {
      continue;
    }
    tool[0] = path;
    // Only a tool that ends well within the limit has given the clipboard,
    // cut where a paste from the terminal is: more than a line needs.
    sys::Captured run = sys::Capture(tool, limit, term::kMaxPaste);
    if (run.start_error == 0 && run.complete && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
      // Judged as keys are: bytes that are not UTF-8 (a lone 0x9B, which
      // 8-bit terminals take for CSI, or 0xFF) become U+FFFD.
      std::string_view text = run.out;
      if (text.size() == term::kMaxPaste) text = unicode::WithoutCutCharacter(text);
      return unicode::RepairUtf8(text);
    }
  }
  return std::nullopt;
}

term::Cmd PasteCmd(int input) {
  return term::Task([input] { return term::Msg(PasteMsg{input, ReadClipboard().value_or("")}); });
}

}  // namespace widgets
