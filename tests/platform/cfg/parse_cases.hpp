#pragma once
// A table-driven check shared by the format tests: each case is a file's
// content, whether it parses, and keys with their expected text, or for a
// file that does not parse, a part of the reason the parser gives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cfg/table.hpp"
#include "sys/result.hpp"

namespace cfg_test {

struct ParseCase {
  std::string label;
  std::string content;
  bool ok;
  std::vector<std::pair<std::string, std::string>> keys;  // lower-cased key -> text
  std::string why = {};                                   // in the reason of a failure
};

using Parser = std::function<sys::Result<cfg::Table>(std::string_view)>;

inline void CheckCases(const Parser& parse, const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.label);
    sys::Result<cfg::Table> table = parse(c.content);
    ASSERT_EQ(table.ok(), c.ok) << table.error();
    if (!c.ok) {
      EXPECT_THAT(table.error(), testing::HasSubstr(c.why));
    }
    for (const auto& [key, text] : c.keys) EXPECT_EQ(cfg::Lookup(*table, key), text) << "key " << key;
  }
}

}  // namespace cfg_test
