/*
 * Joins a home directory and a relative path as plain text.
 */
#include "workspace/layout.hpp"

namespace workspace {

std::string UnderHome(std::string_view home, std::string_view relative) {
  std::string path(home);
  // Added even when home is empty: "" and "a" give "/a".
  path += '/';
  path += relative;
  return path;
}

}  // namespace workspace
