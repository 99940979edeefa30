#include "markdown/table.hpp"

#include <algorithm>
#include <numeric>

#include "markdown/text.hpp"
#include "unicode/width.hpp"

namespace markdown {
namespace {

// Columns are narrowed to fit the width, but never below this.
constexpr int kMinCellWidth = 6;

constexpr std::string_view kColumnLine = "\u2502";  // │
constexpr std::string_view kRule = "\u2500";        // ─
constexpr std::string_view kCrossing = "\u253C";    // ┼

// One cell: its text, the text's width, and later its wrapped lines.
struct Cell {
  std::string text;
  int columns = 0;
  std::vector<std::string> lines;
  std::vector<int> line_columns;
};

void AppendPadded(std::string& out, const std::string& text, int columns, int width, Align align) {
  int gap = std::max(0, width - columns);
  int left = align == Align::Right ? gap : align == Align::Center ? gap / 2 : 0;
  out.append(static_cast<std::size_t>(left), ' ');
  out += text;
  out.append(static_cast<std::size_t>(gap - left), ' ');
}

// The widths each column may take before wrapping: its widest cell up to
// kMaxCellWidth, then the widest columns narrowed until the table fits.
std::vector<int> Limits(const std::vector<std::vector<Cell>>& rows, std::size_t columns, int width) {
  std::vector<int> limits(columns, 1);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < columns; ++c) {
      limits[c] = std::max(limits[c], std::min(kMaxCellWidth, row[c].columns));
    }
  }
  int separators = 3 * static_cast<int>(columns - 1);
  int total = std::accumulate(limits.begin(), limits.end(), separators);
  while (total > width) {
    auto widest = std::max_element(limits.begin(), limits.end());
    if (*widest <= kMinCellWidth) break;
    --*widest;
    --total;
  }
  return limits;
}

}  // namespace

std::vector<std::string> LayoutTable(Table table, int width) {
  std::size_t columns = std::max<std::size_t>(1, table.aligns.size());
  // Every row gets exactly `columns` cells; the header is set in capitals.
  std::vector<std::vector<Cell>> rows(table.rows.size());
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    rows[r].resize(columns);
    for (std::size_t c = 0; c < columns && c < table.rows[r].size(); ++c) {
      Cell& cell = rows[r][c];
      cell.text = r == 0 ? Upper(table.rows[r][c]) : std::move(table.rows[r][c]);
      cell.columns = unicode::DisplayWidth(cell.text);
    }
  }
  std::vector<int> limits = Limits(rows, columns, width);

  // Wrap the cells that need it, then size each column to its widest line.
  std::vector<int> widths(columns, 1);
  for (auto& row : rows) {
    for (std::size_t c = 0; c < columns; ++c) {
      Cell& cell = row[c];
      if (cell.columns <= limits[c]) {
        cell.lines.push_back(std::move(cell.text));
        cell.line_columns.push_back(cell.columns);
      } else {
        cell.lines = Wrap(cell.text, limits[c], true, &cell.line_columns);
      }
      for (int line_columns : cell.line_columns) widths[c] = std::max(widths[c], line_columns);
    }
  }

  std::vector<std::string> lines;
  std::string separator = " " + std::string(kColumnLine) + " ";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::size_t height = 1;
    for (const Cell& cell : rows[r]) height = std::max(height, cell.lines.size());
    for (std::size_t i = 0; i < height; ++i) {
      std::string line;
      for (std::size_t c = 0; c < columns; ++c) {
        if (c > 0) line += separator;
        const Cell& cell = rows[r][c];
        Align align = c < table.aligns.size() ? table.aligns[c] : Align::Left;
        if (i < cell.lines.size()) {
          AppendPadded(line, cell.lines[i], cell.line_columns[i], widths[c], align);
        } else {
          line.append(static_cast<std::size_t>(widths[c]), ' ');
        }
      }
      lines.push_back(TrimTrailingBlanks(std::move(line)));
    }
    if (r == 0) {
      std::string rule;
      for (std::size_t c = 0; c < columns; ++c) {
        if (c > 0) rule += kCrossing;
        int run = widths[c] + (c > 0 ? 1 : 0) + (c + 1 < columns ? 1 : 0);
        for (int i = 0; i < run; ++i) rule += kRule;
      }
      lines.push_back(std::move(rule));
    }
  }
  return lines;
}

}  // namespace markdown
