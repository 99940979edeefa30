#pragma once
// Lays out a table as plain text: no outer border, "│" between columns, a
// rule of "─" under the header with "┼" where it crosses a column line.

#include <string>
#include <vector>

namespace markdown {

enum class Align { Left, Center, Right };

struct Table {
  std::vector<Align> aligns;                   // one per column
  std::vector<std::vector<std::string>> rows;  // cell texts; rows[0] is the header
};

// Cell text wider than this many columns is wrapped inside its cell.
inline constexpr int kMaxCellWidth = 30;

// The table's lines, at most `width` columns wide where the columns can be
// narrowed enough. Header cells are set in capitals; every column is as wide
// as its widest line.
std::vector<std::string> LayoutTable(Table table, int width);

}  // namespace markdown
