// The properties reader on arbitrary bytes: no crash, no hang, no leak, and only
// lower-cased keys in what it accepts.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cfg/formats.hpp"
#include "table_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto table = cfg::ParseProperties(input)) fuzz_support::CheckTable(*table);
  return 0;
}
