#pragma once
// A table-driven check shared by the format tests: each case is a file's
// content, whether it parses, and keys with their expected text.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cfg/table.hpp"

namespace cfg_test {

struct ParseCase {
  std::string label;
  std::string content;
  bool ok;
  std::vector<std::pair<std::string, std::string>> keys;  // lower-cased key -> text
};

using Parser = std::function<std::optional<cfg::Table>(std::string_view)>;

inline void CheckCases(const Parser& parse, const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::optional<cfg::Table> table = parse(c.content);
    ASSERT_EQ(table.has_value(), c.ok);
    for (const auto& [key, text] : c.keys) EXPECT_EQ(cfg::Lookup(*table, key), text) << "key " << key;
  }
}

}  // namespace cfg_test
