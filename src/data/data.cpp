#include "data/data.hpp"

#include "cfg/reader.hpp"
#include "config/workspace.hpp"
#include "logger/logger.hpp"
#include "sys/fs.hpp"
#include "sys/home.hpp"
#include "sys/write.hpp"

namespace data {

std::vector<std::string> ReadHosts() {
  const std::string path = config::ResolveWorkspace(sys::HomeOrFatal(), cfg::Global()).hosts;
  sys::Result<sys::Directory> dir = sys::Directory::Open(path);
  if (!dir) {
    logger::Logger("failed opening directory: " + dir.error());
    sys::WriteStdout("failed to load hosts, failure was logged\n");
    logger::Fatal("invalid argument");
  }
  sys::Result<std::vector<std::string>> names = dir->Names();
  if (!names) logger::Fatal(names.error());
  return *std::move(names);
}

}  // namespace data
