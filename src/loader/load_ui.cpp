#include "loader/load_ui.hpp"

#include "cfg/reader.hpp"
#include "config/workspace.hpp"
#include "data/profile.hpp"
#include "logger/logger.hpp"
#include "sys/home.hpp"
#include "sys/process_end.hpp"
#include "sys/read_file.hpp"

namespace loader {

data::HostDetails LoadUi(const host& m) {
  const sys::Result<std::string> home = sys::Home();
  if (!home) {
    // Logger needs the home directory too, so in practice its own fatal error
    // ends the run here, with status 1.
    logger::Logger("[ERROR] uable to set home dir: " + home.error());
    sys::Exit(0);
  }
  // No normalisation: an empty hosts_dir gives "<home>//<name>", and one that
  // begins with "/" still lies below the home directory.
  const std::string path = config::ResolveWorkspace(*home, cfg::Global()).chosen_hosts.path + "/" + m.File;
  data::HostDetails details;
  loadhost(path, &details);
  return details;
}

data::HostDetails* loadhost(const std::string& c, data::HostDetails* p) {
  // A pipe, a device or a file past the size bound is refused as unreadable,
  // rather than read without end.
  const sys::Result<std::string> content = sys::ReadWholeFile(c);
  if (!content) {
    logger::Logger("[ERROR] unable to find this filepath: " + content.error());
    sys::Exit(1);
  }
  // A document that is not a valid profile is not reported: whatever could
  // be read is kept.
  data::DecodeProfile(*content, p);
  return p;
}

}  // namespace loader
