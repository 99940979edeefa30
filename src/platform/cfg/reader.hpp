#pragma once
// The process-wide configuration reader: finds a configuration file, parses it
// by its extension into a table of lower-cased keys, and answers key lookups as
// text, with optional overrides from the environment.

#include <string>
#include <string_view>
#include <vector>

#include "cfg/table.hpp"
#include "sys/result.hpp"

namespace cfg {

// Where a looked-up value comes from.
enum class Origin {
  kNone,         // neither of the others gives a text: the value is empty
  kFile,         // the key table of the last successful read
  kEnvironment,  // the variable KEY, once the environment lookup is on
};

// A looked-up value as text, and where it comes from.
struct Setting {
  std::string text;
  Origin origin = Origin::kNone;

  bool operator==(const Setting&) const = default;
};

class Reader {
 public:
  // Uses `path` as the file to read; an empty path is ignored.
  void SetConfigFile(std::string path);
  // Forgets the file path, so that the next read searches again.
  void ClearConfigFile();
  // Adds a directory to search for <name>.<ext> when no file path is set.
  void AddConfigPath(std::string dir);
  // The file name searched for, without extension.
  void SetConfigName(std::string name);
  // Finds and parses the file. On failure leaves the key table as it was and
  // says why: the search's "no <name>.<extension> in <dirs>" (or the error
  // of a directory that cannot be made absolute), "parse <path>: no
  // extension" or "unsupported extension", the read's own error ("open
  // <path>: no such file or directory"), or "parse <path>: " and what the
  // format's parser found wrong.
  sys::Status Read();
  // From now on, a lookup of "key" first looks at the environment variable
  // KEY (set and not empty).
  void AutomaticEnv();
  // The value of `key` (any letter case) as text and where it comes from:
  // the environment variable KEY when the lookup is on and it is set and not
  // empty, else the key table's text.
  Setting Get(std::string_view key) const;
  // Get(key)'s text alone; empty when there is none.
  std::string GetString(std::string_view key) const;
  // The path of the file in use: as set, or as found by the last search;
  // empty before either.
  std::string ConfigFileUsed() const;

 private:
  // The first <dir>/<name>.<extension> that exists and is no directory,
  // over the search directories and the extensions in their order.
  sys::Result<std::string> Search() const;

  std::string file_;
  std::string name_;
  std::vector<std::string> dirs_;
  Table keys_;  // of the last successful read
  bool automatic_env_ = false;
};

// The one reader of this process.
Reader& Global();

}  // namespace cfg
