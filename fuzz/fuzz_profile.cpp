// The profile reader on arbitrary bytes: no crash, an invalid document
// assigns nothing, and whatever an accepted document sets survives a write
// and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/profile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const data::HostDetails before{"\x01", "\x02", "\x03", "\x04"};
  data::HostDetails read = before;
  if (!data::DecodeProfile(input, &read)) {
    if (read != before) std::abort();
    return 0;
  }
  data::HostDetails again{"x", "y", "z", "w"};
  if (!data::DecodeProfile(data::EncodeProfile(read), &again) || again != read) std::abort();
  return 0;
}
