// The whole read of a configuration file: the first byte picks the file's
// extension, the rest is its content. The file is written and read through
// the reader as the start-up step does, then its keys are looked up.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "cfg/formats.hpp"
#include "cfg/reader.hpp"
#include "sys/ascii.hpp"
#include "sys/result.hpp"
#include "sys/write.hpp"
#include "table_check.hpp"

namespace {

const std::string& WorkDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vrek-fuzz-config-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  static const bool cleanup = std::atexit([] { ::rmdir(dir.c_str()); }) == 0;
  (void)cleanup;
  return dir;
}

void WriteFile(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || !sys::WriteAll(fd, content)) std::abort();
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t kCount = std::size(cfg::kFormats);
  const std::string_view ext = cfg::kFormats[data[0] % kCount].extension;
  const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);

  const sys::Result<cfg::Table> table = cfg::ParseByExtension(ext, content);
  if (table) fuzz_support::CheckTable(*table);
  if (!table && table.error().empty()) std::abort();  // a failure says why

  const std::string path = WorkDir() + "/c." + std::string(ext);
  WriteFile(path, content);
  cfg::Reader reader;
  reader.SetConfigFile(path);
  const sys::Status read = reader.Read();
  if (read.ok() != table.ok()) std::abort();  // the reader agrees with the parser
  if (!read && read.error() != "parse " + path + ": " + table.error()) std::abort();
  for (const char* key : {"hosts_dir", "SCREEN_DIR", "logs_dir"}) {
    if (reader.GetString(key) != (table ? cfg::Lookup(*table, sys::AsciiLower(key)) : "")) std::abort();
  }
  ::unlink(path.c_str());
  return 0;
}
