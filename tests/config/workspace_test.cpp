/*
 * Checks how config::ResolveWorkspace turns a home directory and a cfg::Reader into paths, and how
 * a configured value becomes a Place, a path together with the source it came from. The home is
 * the plain string "/h", so the expected paths need not exist on disk. The second test layers its
 * sources step by step: first a YAML file, then HOSTS_DIR, then an empty HOSTS_DIR. Each
 * expectation there depends on the reader and environment state set up before it.
 */
#include "config/workspace.hpp"

#include <gtest/gtest.h>

#include "cfg/reader.hpp"
#include "support/temp_dir.hpp"

namespace {

using config::Place;
using config::Source;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(WorkspaceTest, AConfiguredValueLiesBelowHomeAndALeadingTildeIsHomeItself) {
  const config::Workspace workspace = config::ResolveWorkspace("/h", cfg::Reader());
  const struct {
    std::string value;
    Place place;
  } cases[] = {
      {".vrek/hosts", {"/h/.vrek/hosts", Source::kConfigFile}},
      {"/abs", {"/h//abs", Source::kConfigFile}},  // no normalisation
      {"~/.vrek/logs", {"/h/.vrek/logs", Source::kConfigFile}},
      {"~/", {"/h/", Source::kConfigFile}},
      {"~//x", {"/h//x", Source::kConfigFile}},
      // Only the exact prefix "~/" stands for home; any other "~" is a name.
      {"~", {"/h/~", Source::kConfigFile}},
      {"~user/x", {"/h/~user/x", Source::kConfigFile}},
      {"a/~/b", {"/h/a/~/b", Source::kConfigFile}},
      {"", {"/h/", Source::kUnnamed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(workspace.Configured(c.value), c.place);
  }
}

TEST(WorkspaceTest, WhatIsWrittenListedAndLoggedIsFixedWhatIsReadIsConfigured) {
  TempDir dir;
  // Both keys point away from .vrek, so the checks on hosts and activity_log would fail if either
  // path followed the configuration.
  WriteFile(dir / "c.yaml", "hosts_dir: ~/elsewhere\nlogs_dir: other/logs\n");
  cfg::Reader reader;
  reader.SetConfigFile(dir / "c.yaml");
  ASSERT_TRUE(reader.Read());
  ScopedEnv hosts_env("HOSTS_DIR", "~/from/env");

  const config::Workspace workspace = config::ResolveWorkspace("/h", reader);
  EXPECT_EQ(workspace.root, "/h/.vrek");
  EXPECT_EQ(workspace.hosts, "/h/.vrek/hosts");
  EXPECT_EQ(workspace.activity_log, "/h/.vrek/logs/log");
  // The environment counts only once the reader's lookup of it is on.
  EXPECT_EQ(workspace.chosen_hosts, (Place{"/h/elsewhere", Source::kConfigFile}));
  reader.AutomaticEnv();
  EXPECT_EQ(config::ResolveWorkspace("/h", reader).chosen_hosts, (Place{"/h/from/env", Source::kEnvironment}));
  // An empty variable counts as unset: the file's ~/elsewhere applies again, where a literal empty
  // value would have given "/h/".
  ScopedEnv empty_env("HOSTS_DIR", "");
  EXPECT_EQ(config::ResolveWorkspace("/h", reader).chosen_hosts, (Place{"/h/elsewhere", Source::kConfigFile}));
  // Without hosts_dir a chosen profile is read from <home>//<name>.
  EXPECT_EQ(config::ResolveWorkspace("/h", cfg::Reader()).chosen_hosts, (Place{"/h/", Source::kUnnamed}));
}

}  // namespace
