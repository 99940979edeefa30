/*
 * Checks how directory names become configuration keys, how their values are read, and which
 * directories the start-up step creates. Each test writes a configuration file into a temporary
 * directory, points the process-wide reader at it with UseConfig, and then calls cfgExists or
 * IsInit. Because that reader is shared state, a later call in the same test can see keys loaded
 * by an earlier one.
 */
#include "config/config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cfg/reader.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::Exists;
using testing_support::ModeOf;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// Points the process's reader at `path` (each test runs in its own process).
void UseConfig(const std::string& path) { cfg::Global().SetConfigFile(path); }

TEST(ConfigTest, KeyFromTheDirectorysLastElement) {
  EXPECT_EQ(config::parseCfg("hosts"), "hosts_dir");
  EXPECT_EQ(config::parseCfg(""), "_dir");

  TempDir dir;
  std::string path = dir / "c.yaml";
  WriteFile(path, "hosts_dir: h\nSCREEN_DIR: s\n");
  UseConfig(path);
  // Each call adds one value to the list it is given. The path "/home/u/.vrek/screen" asks for
  // screen_dir, which matches SCREEN_DIR since case is ignored, and "logs" has no entry, so it
  // adds an empty string instead of being skipped.
  std::vector<std::string> values = config::cfgExists("/home/u/.vrek/hosts", {}, path);
  values = config::cfgExists("/home/u/.vrek/screen", values, path);
  values = config::cfgExists("logs", values, path);
  EXPECT_EQ(values, (std::vector<std::string>{"h", "s", ""}));

  // Each call reads the file again; a read that fails keeps the last keys.
  WriteFile(path, "hosts_dir: [broken\n");
  EXPECT_EQ(config::cfgExists("x/hosts", {}, path), std::vector<std::string>{"h"});
  WriteFile(path, "hosts_dir: new\n");
  EXPECT_EQ(config::cfgExists("x/hosts", {}, path), std::vector<std::string>{"new"});
}

TEST(ConfigTest, MakesTheRootAndTheConfiguredDirectoriesWithTheirParents) {
  TempDir home;
  ScopedEnv env("HOME", home.path());
  WriteFile(home / "c.json", R"({"hosts_dir": "a/b/c", "screen_dir": "", "logs_dir": "a/b"})");
  UseConfig(home / "c.json");
  // Mask 027 turns a requested mode of 0777 into 0750. The mask belongs to the whole process, so
  // it is put back afterwards.
  mode_t old_mask = ::umask(027);
  config::IsInit(home / ".vrek/hosts", home / ".vrek/screen", home / ".vrek/logs", "");
  config::IsInit(home / ".vrek/hosts", home / ".vrek/screen", home / ".vrek/logs", "");  // again: no error
  ::umask(old_mask);
  EXPECT_EQ(ModeOf(home / ".vrek"), 0750u);
  EXPECT_EQ(ModeOf(home / "a"), 0750u);
  EXPECT_EQ(ModeOf(home / "a/b/c"), 0750u);
  // An empty screen_dir creates nothing, not even the path passed as an argument.
  EXPECT_FALSE(Exists(home / ".vrek/screen"));
}

TEST(ConfigDeathTest, ADirectoryThatCannotBeMadeIsFatal) {
  TempDir home;
  ScopedEnv env("HOME", home.path());
  WriteFile(home / "a/file", "");
  WriteFile(home / "c.json", R"({"hosts_dir": "a/file/hosts"})");
  UseConfig(home / "c.json");
  // The message names a/file, the parent that blocks the way, not the full a/file/hosts.
  EXPECT_EXIT(config::IsInit(home / ".vrek/hosts", home / ".vrek/screen", home / ".vrek/logs", ""),
              testing::ExitedWithCode(1), "mkdir " + home.path() + "/a/file: not a directory\n");

  ScopedEnv missing("HOME", home / "missing");
  EXPECT_EXIT(config::IsInit("h", "s", "l", ""), testing::ExitedWithCode(1),
              "mkdir " + home.path() + "/missing/.vrek/: no such file or directory\n");
}

}  // namespace
