#include "markdown/blocks.hpp"

#include <cmark-gfm-core-extensions.h>

#include <algorithm>

#include "markdown/nodes.hpp"
#include "markdown/table.hpp"
#include "markdown/text.hpp"

namespace markdown {
namespace {

// Containers set their content in only while this many columns (or half the
// text width, if less) are left; deeper content keeps the width it has, so
// text never gets squeezed away.
constexpr int kMinWidth = 20;
// Containers nested deeper than this are laid out flat, without the
// recursion that would follow their nesting.
constexpr int kMaxDepth = 64;

constexpr std::string_view kQuoteMark = "\u2503 ";  // ┃
constexpr std::string_view kRule = "\u2500";        // ─

void AppendBlock(Lines& out, Lines block, bool separate) {
  if (block.empty()) return;
  if (separate && !out.empty()) out.emplace_back();
  for (std::string& line : block) out.push_back(std::move(line));
}

// `lines` with `first` in front of the first line and `rest` in front of the
// others; empty lines stay without trailing blanks.
Lines Prefix(Lines lines, std::string_view first, std::string_view rest) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view mark = i == 0 ? first : rest;
    lines[i] = TrimRight(std::string(mark) + lines[i]);
  }
  return lines;
}

// The lines of preformatted text, cut to the width.
Lines Preformatted(const char* literal, int width) {
  Lines lines;
  std::string_view text = literal ? literal : "";
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    for (std::string& piece : Cut(CleanPreformatted(line), width)) lines.push_back(TrimRight(std::move(piece)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

Align AlignOf(uint8_t mark) {
  switch (mark) {
    case 'c': return Align::Center;
    case 'r': return Align::Right;
    default: return Align::Left;
  }
}

class Writer {
 public:
  explicit Writer(const Style& style)
      : style_(style), min_width_(std::min(kMinWidth, style.TextWidth() / 2)) {}

  Lines Blocks(cmark_node* parent, int width, int depth, bool separate) {
    Lines out;
    for (cmark_node* child = cmark_node_first_child(parent); child; child = cmark_node_next(child)) {
      AppendBlock(out, Block(child, width, depth + 1), separate);
    }
    return out;
  }

 private:
  Lines Block(cmark_node* node, int width, int depth) {
    if (depth > kMaxDepth) return Flat(node, width);
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_BLOCK_QUOTE: {
        int inner = Inner(width, Columns(kQuoteMark));
        Lines lines = Blocks(node, inner, depth, true);
        if (inner == width) return lines;
        return Prefix(std::move(lines), kQuoteMark, kQuoteMark);
      }
      case CMARK_NODE_LIST:
        return List(node, width, depth);
      case CMARK_NODE_ITEM:  // only inside a list, handled there
        return Blocks(node, width, depth, true);
      default:
        return Leaf(node, width);
    }
  }

  // Blocks without containers of their own; anything else gives its blocks.
  Lines Leaf(cmark_node* node, int width) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH:
        return Wrap(InlineText(node), width, false);
      case CMARK_NODE_HEADING: {
        std::string marks(static_cast<std::size_t>(cmark_node_get_heading_level(node)), '#');
        return Wrap(marks + " " + InlineText(node), width, false);
      }
      case CMARK_NODE_CODE_BLOCK: {
        int inner = Inner(width, 2);
        Lines lines = Preformatted(cmark_node_get_literal(node), inner);
        return inner == width ? lines : Prefix(std::move(lines), "  ", "  ");
      }
      case CMARK_NODE_HTML_BLOCK:
        return Preformatted(cmark_node_get_literal(node), width);
      case CMARK_NODE_THEMATIC_BREAK: {
        std::string rule;
        for (int i = 0; i < width; ++i) rule += kRule;
        return {rule};
      }
      default:
        if (IsExtension(node, "table")) return TableLines(node, width);
        return Flat(node, width);
    }
  }

  // Every leaf block under `node`, one after the other, containers ignored.
  Lines Flat(cmark_node* node, int width) {
    Lines out;
    cmark_iter* iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
      cmark_node* current = cmark_iter_get_node(iter);
      if (event != CMARK_EVENT_ENTER || !IsLeaf(current)) continue;
      AppendBlock(out, Leaf(current, width), true);
      cmark_iter_reset(iter, current, CMARK_EVENT_EXIT);
    }
    cmark_iter_free(iter);
    return out;
  }

  static bool IsLeaf(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH:
      case CMARK_NODE_HEADING:
      case CMARK_NODE_CODE_BLOCK:
      case CMARK_NODE_HTML_BLOCK:
      case CMARK_NODE_THEMATIC_BREAK:
        return true;
      default:
        return IsExtension(node, "table");
    }
  }

  Lines List(cmark_node* list, int width, int depth) {
    bool ordered = cmark_node_get_list_type(list) == CMARK_ORDERED_LIST;
    bool loose = !cmark_node_get_list_tight(list);
    int number = cmark_node_get_list_start(list);
    std::string delim = cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ")" : ".";
    int items = 0;
    for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item)) ++items;
    // Numbers are set flush right, so that the items' text lines up.
    std::size_t digits = std::to_string(number + std::max(0, items - 1)).size();

    Lines out;
    for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item), ++number) {
      std::string marker;
      if (ordered) {
        std::string n = std::to_string(number);
        marker = std::string(digits - std::min(digits, n.size()), ' ') + n + delim + " ";
      }
      if (IsExtension(item, "tasklist")) {
        marker += cmark_gfm_extensions_get_tasklist_item_checked(item) ? style_.task_checked
                                                                       : style_.task_unchecked;
      } else if (!ordered) {
        marker += style_.bullet;
      }
      int indent = Columns(marker);
      int inner = Inner(width, indent);
      Lines lines = Blocks(item, inner, depth, loose);
      if (inner != width) {
        if (lines.empty()) lines.emplace_back();
        lines = Prefix(std::move(lines), marker, std::string(static_cast<std::size_t>(indent), ' '));
      }
      AppendBlock(out, std::move(lines), loose);
    }
    return out;
  }

  Lines TableLines(cmark_node* node, int width) {
    Table table;
    uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
    uint8_t* aligns = cmark_gfm_extensions_get_table_alignments(node);
    for (uint16_t c = 0; c < columns; ++c) table.aligns.push_back(AlignOf(aligns ? aligns[c] : 0));
    for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
      std::vector<std::string>& cells = table.rows.emplace_back();
      for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell)) {
        std::string text = InlineText(cell);
        std::replace(text.begin(), text.end(), '\n', ' ');
        cells.push_back(std::move(text));
      }
    }
    return LayoutTable(table, width);
  }

  // The width left inside a container that sets its content in by `indent`,
  // or the whole width when too little would be left.
  int Inner(int width, int indent) const { return width - indent >= min_width_ ? width - indent : width; }

  const Style& style_;
  int min_width_;
};

}  // namespace

Lines LayoutDocument(cmark_node* document, const Style& style) {
  Writer writer(style);
  return writer.Blocks(document, style.TextWidth(), 0, true);
}

}  // namespace markdown
