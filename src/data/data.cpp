#include "data/data.hpp"

namespace data {

std::vector<std::string> ReadHosts() { return {}; }  // Placeholder until the store is written.

}  // namespace data
