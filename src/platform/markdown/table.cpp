#include "markdown/table.hpp"

#include <algorithm>
#include <numeric>

#include "markdown/text.hpp"

namespace markdown {
namespace {

// Columns are narrowed to fit the width, but never below this.
constexpr int kMinCellWidth = 6;

constexpr std::string_view kColumnLine = "\u2502";  // │
constexpr std::string_view kRule = "\u2500";        // ─
constexpr std::string_view kCrossing = "\u253C";    // ┼

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string Pad(const std::string& text, int width, Align align) {
  int gap = std::max(0, width - Columns(text));
  int left = align == Align::Right ? gap : align == Align::Center ? gap / 2 : 0;
  return std::string(static_cast<std::size_t>(left), ' ') + text +
         std::string(static_cast<std::size_t>(gap - left), ' ');
}

// The widths each column may take before wrapping: its widest cell up to
// kMaxCellWidth, then the widest columns narrowed until the table fits.
std::vector<int> Limits(const std::vector<std::vector<std::string>>& cells, std::size_t columns,
                        int width) {
  std::vector<int> limits(columns, 1);
  for (const auto& row : cells) {
    for (std::size_t c = 0; c < columns; ++c) {
      limits[c] = std::max(limits[c], std::min(kMaxCellWidth, Columns(row[c])));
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

std::vector<std::string> LayoutTable(const Table& table, int width) {
  std::size_t columns = std::max<std::size_t>(1, table.aligns.size());
  // Every row gets exactly `columns` cells; the header is set in capitals.
  std::vector<std::vector<std::string>> cells;
  cells.reserve(table.rows.size());
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    std::vector<std::string> row(columns);
    for (std::size_t c = 0; c < columns && c < table.rows[r].size(); ++c) {
      row[c] = r == 0 ? Upper(table.rows[r][c]) : table.rows[r][c];
    }
    cells.push_back(std::move(row));
  }
  std::vector<int> limits = Limits(cells, columns, width);

  // Wrap every cell, then size each column to its widest wrapped line.
  std::vector<std::vector<std::vector<std::string>>> wrapped(cells.size());
  std::vector<int> widths(columns, 1);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      wrapped[r].push_back(Wrap(cells[r][c], limits[c], true));
      for (const std::string& line : wrapped[r].back()) widths[c] = std::max(widths[c], Columns(line));
    }
  }

  std::vector<std::string> lines;
  std::string separator = " " + std::string(kColumnLine) + " ";
  for (std::size_t r = 0; r < wrapped.size(); ++r) {
    std::size_t height = 1;
    for (const auto& cell : wrapped[r]) height = std::max(height, cell.size());
    for (std::size_t i = 0; i < height; ++i) {
      std::string line;
      for (std::size_t c = 0; c < columns; ++c) {
        if (c > 0) line += separator;
        const auto& cell = wrapped[r][c];
        Align align = c < table.aligns.size() ? table.aligns[c] : Align::Left;
        line += Pad(i < cell.size() ? cell[i] : std::string(), widths[c], align);
      }
      lines.push_back(TrimRight(std::move(line)));
    }
    if (r == 0) {
      std::string rule;
      for (std::size_t c = 0; c < columns; ++c) {
        if (c > 0) rule += kCrossing;
        int run = widths[c] + (c > 0 ? 1 : 0) + (c + 1 < columns ? 1 : 0);
        rule += Repeat(kRule, run);
      }
      lines.push_back(std::move(rule));
    }
  }
  return lines;
}

}  // namespace markdown
