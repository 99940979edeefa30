#include "cmd/load.hpp"

#include "colour/colour.hpp"
#include "data/data.hpp"
#include "loader/loader.hpp"

namespace cmd {

int LoadAction() {
  loader::Loader(data::ReadHosts(), "choose db to load, \"l\" or enter will load your choice", "", colour::Current());
  // The chooser ends the process itself on every failure; whether or not a
  // profile was chosen, the command has run to its end.
  return 0;
}

}  // namespace cmd
