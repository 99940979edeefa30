#include "loader/load_ui.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "cfg/reader.hpp"
#include "data/profile.hpp"
#include "logger/logger.hpp"
#include "sys/error.hpp"
#include "sys/home.hpp"
#include "sys/linelog.hpp"

namespace loader {

namespace {

// Appends the whole content of the file at `path` to `content`. On failure,
// returns false with the error text of the step that failed in `error`
// ("open ..." or "read ...").
bool ReadWhole(const std::string& path, std::string& content, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = sys::PathError("open", path, errno);
    return false;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = sys::PathError("read", path, errno);
      ::close(fd);
      return false;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace

data::HostDetails LoadUi(const host& m) {
  const std::optional<std::string> home = sys::Home();
  if (!home) {
    // Logger needs the home directory too, so in practice its own fatal error
    // ends the run here, with status 1.
    logger::Logger(std::string("[ERROR] uable to set home dir: ") + sys::kHomeUndefined);
    sys::ExitRestoringTerminal(0);
  }
  // No normalisation: an empty hosts_dir gives "<home>//<name>", and one that
  // begins with "/" still lies below the home directory.
  const std::string path = *home + "/" + cfg::Global().GetString("hosts_dir") + "/" + m.File;
  data::HostDetails details;
  loadhost(path, &details);
  return details;
}

data::HostDetails* loadhost(const std::string& c, data::HostDetails* p) {
  std::string content;
  std::string error;
  if (!ReadWhole(c, content, error)) {
    logger::Logger("[ERROR] unable to find this filepath: " + error);
    sys::ExitRestoringTerminal(1);
  }
  // A document that is not a valid profile is not reported: whatever could
  // be read is kept.
  data::DecodeProfile(content, p);
  return p;
}

}  // namespace loader
