#include "cmd/to_file.hpp"

#include <cerrno>

#include "data/profile.hpp"
#include "logger/logger.hpp"
#include "sys/atomic_file.hpp"

namespace cmd {

namespace {

// Of the temporary file beside the profile where the file system has no
// unnamed files.
constexpr char kHiddenPrefix[] = ".vrek-write-";

}  // namespace

// The document is put in place only once it is complete and on disk, so a
// failure at any step leaves neither a half-written profile nor a temporary
// name.
void toFile(const std::string& fp, const data::HostDetails& c) {
  logger::Logger("[WROTE] configuration file:" + c.DatabaseName + "::" + c.Hostname);
  const std::string unable = "unable to create file: " + fp;

  sys::Result<sys::AtomicFile> file = sys::AtomicFile::Create(fp, kHiddenPrefix);
  if (!file) logger::Fatal(unable);
  if (sys::Status written = file->Write(data::EncodeProfile(c)); !written) {
    logger::Fatal("error writing to file: " + written.error());
  }
  if (sys::Status placed = file->Commit(); !placed) {
    logger::Fatal(placed.error_code() == EEXIST ? unable : "error writing to file: " + placed.error());
  }
}

}  // namespace cmd
