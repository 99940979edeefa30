#pragma once
// The host profile record and the listing of the hosts directory.

#include <string>
#include <vector>

namespace data {

// One host profile. The field order is the key order of every profile file.
struct HostDetails {
  std::string Secret;
  std::string Hostname;
  std::string DatabaseName;
  std::string Username;

  bool operator==(const HostDetails&) const = default;
};

// The entry names of the fixed hosts directory <home>/.vrek/hosts
// (config::Workspace) in directory order, "." and ".." left out. Ends the
// process when the directory cannot be listed.
std::vector<std::string> ReadHosts();

}  // namespace data
