#pragma once
// Every directory of the workspace and where its path comes from, in one
// value. What start-up makes and what the program then uses differ, on
// purpose:
//
// - start-up makes `root` when nothing is there, and each directory that
//   the configuration file names with hosts_dir, screen_dir or logs_dir
//   (`Configured`), from the file alone: the environment never counts;
// - the form and the rename dialog write to, and the chooser lists, the
//   fixed `hosts`, whatever hosts_dir says;
// - a chosen profile is read from `chosen_hosts`: HOSTS_DIR once start-up
//   has switched the environment lookup on, else hosts_dir;
// - the activity log is always `activity_log`, whatever logs_dir says.
//
// So with a hosts_dir other than .vrek/hosts the chooser lists one directory
// and reads from another, and unless the logs directory exists (logs_dir
// naming .vrek/logs makes it) the first log line ends the run.
//
// A configured value is a path below the home directory, whatever it begins
// with ("/x" is <home>//x), except that a leading "~/" stands for the home
// directory itself: "~/.vrek/logs" is <home>/.vrek/logs, not a directory
// named "~" in it. A "~" anywhere else, a lone "~" included, is a name like
// any other.

#include <string>
#include <string_view>

#include "cfg/reader.hpp"

namespace config {

// Where a configured directory's path comes from.
enum class Source {
  kConfigFile,   // the key's value in the configuration file
  kEnvironment,  // the key's environment variable (HOSTS_DIR)
  kUnnamed,      // no value: start-up makes nothing, a read uses <home>/
};

// A directory below the home directory, and where its path comes from.
struct Place {
  std::string path;
  Source source = Source::kUnnamed;

  bool operator==(const Place&) const = default;
};

// The workspace of one home directory.
struct Workspace {
  std::string home;
  // vrek's fixed layout (config/layout.hpp).
  std::string root;          // <home>/.vrek
  std::string hosts;         // <home>/.vrek/hosts; its last element names hosts_dir
  std::string screen;        // <home>/.vrek/screen; names screen_dir, used by nothing else
  std::string logs;          // <home>/.vrek/logs; names logs_dir
  std::string activity_log;  // <home>/.vrek/logs/log
  // hosts_dir as the reader answered it: from HOSTS_DIR, the file, or unnamed.
  Place chosen_hosts;

  // The directory that `value`, a value of hosts_dir, screen_dir or logs_dir
  // in the configuration file, names; unnamed when it is empty.
  Place Configured(std::string_view value) const;
};

// The workspace of `home`, with hosts_dir as `reader` answers it now: after
// start-up, HOSTS_DIR first.
Workspace ResolveWorkspace(std::string home, const cfg::Reader& reader);

}  // namespace config
