#include "cmd/init_config.hpp"

namespace cmd {

void InitConfig() {}  // Placeholder until the start-up step is written.

}  // namespace cmd
