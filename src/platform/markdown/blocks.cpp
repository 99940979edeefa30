#include "markdown/blocks.hpp"

#include <cmark-gfm-core-extensions.h>

#include <algorithm>
#include <vector>

#include "markdown/nodes.hpp"
#include "markdown/table.hpp"
#include "markdown/text.hpp"
#include "unicode/width.hpp"

namespace markdown {
namespace {

// Containers set their content in only while this many columns (or half the
// text width, if less) are left; deeper content keeps the width it has, so
// text never gets squeezed away.
constexpr int kMinWidth = 20;
// Containers nested deeper than this are laid out flat, without the
// recursion that would follow their nesting.
constexpr int kMaxLayoutDepth = 64;

constexpr std::string_view kQuoteMark = "\u2503 ";  // ┃
constexpr std::string_view kRule = "\u2500";        // ─

Align AlignOf(uint8_t mark) {
  switch (mark) {
    case 'c': return Align::Center;
    case 'r': return Align::Right;
    default: return Align::Left;
  }
}

// Writes the document's lines straight into one text. Containers push what
// goes in front of their lines (a quote mark, a list marker and then its
// indent); an empty line between blocks is written only once a later block
// really has a line to show.
class Writer {
 public:
  explicit Writer(const Style& style)
      : style_(style),
        margin_(static_cast<std::size_t>(style.margin), ' '),
        min_width_(std::min(kMinWidth, style.TextWidth() / 2)) {}

  std::string Document(cmark_node* document) {
    out_ = "\n";
    Blocks(document, style_.TextWidth(), 0, true);
    out_ += '\n';
    return std::move(out_);
  }

 private:
  struct Level {
    std::string first;  // in front of the container's first line
    std::string rest;   // in front of every other line
    bool started = false;
  };

  // One line of a block, with the margin and the containers' marks in front.
  void Line(std::string_view text) {
    if (blank_pending_) {
      blank_pending_ = false;
      Write({}, true);
    }
    Write(text, false);
  }

  // A separating empty line belongs to the containers already under way: the
  // ones it comes before (innermost, not yet started) keep their first marks.
  void Write(std::string_view text, bool separator) {
    std::size_t begin = out_.size();
    out_ += margin_;
    for (Level& level : levels_) {
      if (separator && !level.started) break;
      out_ += level.started ? level.rest : level.first;
      level.started = true;
    }
    out_ += text;
    // No trailing blanks, and an empty line stays empty.
    std::size_t end = out_.find_last_not_of(' ');
    out_.resize(end == std::string::npos || end < begin ? begin : end + 1);
    out_ += '\n';
    ++lines_;
  }

  // The children of `parent`, one empty line between them when `separate`.
  void Blocks(cmark_node* parent, int width, int depth, bool separate) {
    std::size_t before = lines_;
    for (cmark_node* child = cmark_node_first_child(parent); child; child = cmark_node_next(child)) {
      if (separate && lines_ > before) blank_pending_ = true;
      Block(child, width, depth + 1);
    }
    // A separator asked for after the last child that showed nothing.
    if (lines_ > before) blank_pending_ = false;
  }

  void Block(cmark_node* node, int width, int depth) {
    if (depth > kMaxLayoutDepth) return Flat(node, width);
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_BLOCK_QUOTE:
        return Contained(node, width, depth, std::string(kQuoteMark), std::string(kQuoteMark), true);
      case CMARK_NODE_LIST: return List(node, width, depth);
      case CMARK_NODE_ITEM:  // only inside a list, handled there
        return Blocks(node, width, depth, true);
      default: return Leaf(node, width);
    }
  }

  // The blocks of a container that marks its lines with `first` and `rest`,
  // both of one width; without marks when too little width would be left.
  void Contained(cmark_node* node, int width, int depth, std::string first, std::string rest, bool separate) {
    int inner = width - unicode::DisplayWidth(rest);
    if (inner < min_width_) return Blocks(node, width, depth, separate);
    levels_.push_back({std::move(first), std::move(rest)});
    Blocks(node, inner, depth, separate);
    if (!levels_.back().started) Line({});  // an empty item still shows its marker
    levels_.pop_back();
  }

  // Blocks without containers of their own; anything else gives its blocks.
  void Leaf(cmark_node* node, int width) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH: return Wrapped(InlineText(node), width);
      case CMARK_NODE_HEADING: {
        std::string marks(static_cast<std::size_t>(cmark_node_get_heading_level(node)), '#');
        return Wrapped(marks + " " + InlineText(node), width);
      }
      case CMARK_NODE_CODE_BLOCK: {
        bool indent = width - 2 >= min_width_;
        if (indent) levels_.push_back({"  ", "  ", false});
        Preformatted(cmark_node_get_literal(node), indent ? width - 2 : width);
        if (indent) levels_.pop_back();
        return;
      }
      case CMARK_NODE_HTML_BLOCK: return Preformatted(cmark_node_get_literal(node), width);
      case CMARK_NODE_THEMATIC_BREAK: {
        std::string rule;
        for (int i = 0; i < width; ++i) rule += kRule;
        return Line(rule);
      }
      default:
        if (IsExtension(node, "table")) return TableLines(node, width);
        return Flat(node, width);
    }
  }

  void Wrapped(const std::string& text, int width) {
    WrapLines(text, width, false, [this](std::string_view line, int) { Line(line); });
  }

  // The lines of preformatted text, cut to the width.
  void Preformatted(const char* literal, int width) {
    std::string_view text = literal ? literal : "";
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.empty()) return;
    std::size_t start = 0;
    for (;;) {
      std::size_t end = text.find('\n', start);
      std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
      for (const std::string& piece : Cut(CleanPreformatted(line), width)) Line(piece);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }

  // Every leaf block under `node`, one after the other, containers ignored.
  void Flat(cmark_node* node, int width) {
    std::size_t before = lines_;
    cmark_iter* iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
      cmark_node* current = cmark_iter_get_node(iter);
      if (event != CMARK_EVENT_ENTER || !IsLeaf(current)) continue;
      if (lines_ > before) blank_pending_ = true;
      Leaf(current, width);
      cmark_iter_reset(iter, current, CMARK_EVENT_EXIT);
    }
    cmark_iter_free(iter);
    if (lines_ > before) blank_pending_ = false;
  }

  static bool IsLeaf(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH:
      case CMARK_NODE_HEADING:
      case CMARK_NODE_CODE_BLOCK:
      case CMARK_NODE_HTML_BLOCK:
      case CMARK_NODE_THEMATIC_BREAK: return true;
      default: return IsExtension(node, "table");
    }
  }

  void List(cmark_node* list, int width, int depth) {
    bool ordered = cmark_node_get_list_type(list) == CMARK_ORDERED_LIST;
    bool loose = !cmark_node_get_list_tight(list);
    int number = cmark_node_get_list_start(list);
    std::string delim = cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ")" : ".";
    int items = 0;
    for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item)) ++items;
    // Numbers are set flush right, so that the items' text lines up.
    std::size_t digits = std::to_string(number + std::max(0, items - 1)).size();

    std::size_t before = lines_;
    for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item), ++number) {
      std::string marker;
      if (ordered) {
        std::string n = std::to_string(number);
        marker = std::string(digits - std::min(digits, n.size()), ' ') + n + delim + " ";
      }
      if (IsExtension(item, "tasklist")) {
        marker += cmark_gfm_extensions_get_tasklist_item_checked(item) ? style_.task_checked : style_.task_unchecked;
      } else if (!ordered) {
        marker += style_.bullet;
      }
      if (loose && lines_ > before) blank_pending_ = true;
      std::string indent(static_cast<std::size_t>(unicode::DisplayWidth(marker)), ' ');
      Contained(item, width, depth, std::move(marker), std::move(indent), loose);
    }
    if (lines_ > before) blank_pending_ = false;
  }

  void TableLines(cmark_node* node, int width) {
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
    for (const std::string& line : LayoutTable(std::move(table), width)) Line(line);
  }

  const Style& style_;
  std::string margin_;
  int min_width_;
  std::string out_;
  std::vector<Level> levels_;
  std::size_t lines_ = 0;       // lines written so far
  bool blank_pending_ = false;  // an empty line is due before the next line
};

}  // namespace

std::string LayoutDocument(cmark_node* document, const Style& style) { return Writer(style).Document(document); }

}  // namespace markdown
