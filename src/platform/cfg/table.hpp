#pragma once
// The key table that every format's parser builds: lower-cased keys mapping to
// values already turned into text. Only what a lookup needs is kept: a scalar's
// text, or a nested table (lists, dates and nulls keep empty text).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cfg {

struct Node;
using Table = std::map<std::string, Node>;

struct Node {
  std::string text;              // a scalar as text; empty for anything else
  std::unique_ptr<Table> table;  // set when the value is a table

  static Node Text(std::string text);
  static Node Other();  // a list, a date, a null: empty text
  static Node Nested(Table table);
};

// Tables nested deeper than this (the parsers count the lists among them too)
// make a file unreadable; it keeps the recursive conversions and the table's
// destruction shallow.
inline constexpr int kMaxTableDepth = 500;

// Stores `node` under the ASCII lower-cased `key` (sys::AsciiLower, the one
// case rule for keys in files and in lookups); a later key replaces an earlier one.
void Put(Table& table, std::string_view key, Node node);

// Number forms: an integer in decimal, a floating-point number in its
// shortest decimal form without exponent ("5", "1.5", "0.0001").
std::string IntegerText(std::int64_t value);
std::string FloatText(double value);

// The double that `text` begins with (no plus sign: from_chars takes none);
// nullopt when it begins with no number. A value out of the double range
// reads as zero when its exponent is negative, else as infinity, with the
// text's sign.
std::optional<double> FloatFromText(std::string_view text);

// The text of `key` (already lower case): the top-level key itself, else the
// path of dot-separated names through nested tables. Empty when absent.
std::string Lookup(const Table& table, std::string_view key);

}  // namespace cfg
