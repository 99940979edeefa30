#include "markdown/nodes.hpp"

#include <cmark-gfm-extension_api.h>

#include <cstring>
#include <vector>

#include "markdown/text.hpp"

namespace markdown {
namespace {

constexpr std::string_view kImageOpen = "[image: ";

void AppendLiteral(std::string& out, cmark_node* node) {
  if (const char* text = cmark_node_get_literal(node)) AppendClean(out, text);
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

namespace {

// Builds the text of one inline tree; Enter and Exit are called for each node
// in document order, Exit only once a node's children are done.
class InlineWriter {
 public:
  void Enter(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
      case CMARK_NODE_HTML_INLINE: AppendLiteral(out_, node); break;
      case CMARK_NODE_SOFTBREAK: out_.push_back(' '); break;
      case CMARK_NODE_LINEBREAK: out_.push_back('\n'); break;
      case CMARK_NODE_LINK: starts_.push_back(out_.size()); break;
      case CMARK_NODE_IMAGE:
        starts_.push_back(out_.size());
        out_ += kImageOpen;
        break;
      default:
        // Strikethrough has no attribute to show it, so its marks stay.
        if (IsExtension(node, "strikethrough")) out_ += "~~";
        break;
    }
  }

  void Exit(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_LINK: {
        std::string url = Url(node);
        std::string_view text = std::string_view(out_).substr(starts_.back());
        starts_.pop_back();
        if (text.empty()) {
          out_ += url;
        } else if (!url.empty() && !AddressIsText(text, url)) {
          out_ += " (" + url + ")";
        }
        break;
      }
      case CMARK_NODE_IMAGE: {
        bool no_text = out_.size() == starts_.back() + kImageOpen.size();
        if (no_text) out_.resize(starts_.back());
        out_ += no_text ? "[image]" : "]";
        starts_.pop_back();
        std::string url = Url(node);
        if (!url.empty()) out_ += " (" + url + ")";
        break;
      }
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
      case CMARK_NODE_HTML_INLINE:
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK: break;
      default:
        if (IsExtension(node, "strikethrough")) out_ += "~~";
        break;
    }
  }

  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  std::vector<std::size_t> starts_;  // where the text of each open link or image begins
};

}  // namespace

std::string InlineText(cmark_node* node) {
  InlineWriter writer;
  cmark_node* current = cmark_node_first_child(node);
  while (current) {
    writer.Enter(current);
    if (cmark_node* child = cmark_node_first_child(current)) {
      current = child;
      continue;
    }
    writer.Exit(current);
    // Climb until a node has a next sibling, leaving each parent on the way.
    while (current) {
      if (cmark_node* next = cmark_node_next(current)) {
        current = next;
        break;
      }
      current = cmark_node_parent(current);
      if (current == node) {
        current = nullptr;
      } else {
        writer.Exit(current);
      }
    }
  }
  return writer.Take();
}

}  // namespace markdown
