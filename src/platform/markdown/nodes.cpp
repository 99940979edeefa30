#include "markdown/nodes.hpp"

#include <cstring>
#include <vector>

#include "markdown/text.hpp"

namespace markdown {
namespace {

constexpr std::string_view kImageOpen = "[image: ";

std::string Literal(cmark_node* node) {
  const char* text = cmark_node_get_literal(node);
  return text ? CleanInline(text) : std::string();
}

// Whether a link's address adds anything to its text: an autolink's text is
// its address already, with or without the scheme the parser put in front.
bool AddressIsText(std::string_view text, std::string_view url) {
  for (std::string_view scheme : {"", "http://", "mailto:"}) {
    if (url.size() == scheme.size() + text.size() && url.substr(0, scheme.size()) == scheme &&
        url.substr(scheme.size()) == text) {
      return true;
    }
  }
  return false;
}

std::string Url(cmark_node* node) {
  const char* url = cmark_node_get_url(node);
  return url ? CleanInline(url) : std::string();
}

}  // namespace

bool IsExtension(cmark_node* node, const char* name) {
  if (cmark_node_get_syntax_extension(node) == nullptr) return false;
  const char* type = cmark_node_get_type_string(node);
  return type != nullptr && std::strcmp(type, name) == 0;
}

std::string InlineText(cmark_node* node) {
  std::string out;
  std::vector<std::size_t> starts;  // where the text of each open link or image begins
  cmark_iter* iter = cmark_iter_new(node);
  for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node* current = cmark_iter_get_node(iter);
    if (current == node) continue;
    bool enter = event == CMARK_EVENT_ENTER;
    switch (cmark_node_get_type(current)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
      case CMARK_NODE_HTML_INLINE:
        out += Literal(current);
        break;
      case CMARK_NODE_SOFTBREAK:
        out.push_back(' ');
        break;
      case CMARK_NODE_LINEBREAK:
        out.push_back('\n');
        break;
      case CMARK_NODE_LINK:
        if (enter) {
          starts.push_back(out.size());
        } else {
          std::string url = Url(current);
          std::string_view text = std::string_view(out).substr(starts.back());
          starts.pop_back();
          if (text.empty()) {
            out += url;
          } else if (!url.empty() && !AddressIsText(text, url)) {
            out += " (" + url + ")";
          }
        }
        break;
      case CMARK_NODE_IMAGE:
        if (enter) {
          starts.push_back(out.size());
          out += kImageOpen;
        } else {
          bool no_text = out.size() == starts.back() + kImageOpen.size();
          if (no_text) out.resize(starts.back());
          out += no_text ? "[image]" : "]";
          starts.pop_back();
          std::string url = Url(current);
          if (!url.empty()) out += " (" + url + ")";
        }
        break;
      default:
        // Strikethrough has no attribute to show it, so its marks stay.
        if (IsExtension(current, "strikethrough")) out += "~~";
        break;
    }
  }
  cmark_iter_free(iter);
  return out;
}

}  // namespace markdown
