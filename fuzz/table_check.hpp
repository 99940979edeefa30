#pragma once
// A check shared by the configuration fuzz targets: every key of a parsed
// table, nested ones included, is in lower case, and lookups of its keys
// answer without fault.

#include <cstdlib>
#include <string>
#include <vector>

#include "cfg/table.hpp"

namespace fuzz_support {

inline void CheckTable(const cfg::Table& root) {
  std::vector<const cfg::Table*> work{&root};
  while (!work.empty()) {
    const cfg::Table* table = work.back();
    work.pop_back();
    for (const auto& [key, node] : *table) {
      for (char c : key) {
        if (c >= 'A' && c <= 'Z') std::abort();
      }
      if (node.table) {
        if (!node.text.empty()) std::abort();  // a table has no text
        work.push_back(node.table.get());
      }
    }
  }
  for (const auto& [key, node] : root) (void)cfg::Lookup(root, key);
  (void)cfg::Lookup(root, "hosts_dir");
  (void)cfg::Lookup(root, "a.b.c");
}

}  // namespace fuzz_support
