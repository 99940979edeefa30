// A new user's first run: scripts/run's set-up step in an empty home, then the
// very first `vrek add` saving what was typed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::Exists;
using testing_support::PtySession;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
using testing_support::VrekArgv;
using testing_support::VrekEnv;
using testing_support::WriteFile;

const std::string kExample = ReadFile(VREK_SOURCE_DIR "/vrek.example.yaml");

// scripts/run's set-up step alone: it neither installs nor builds anything.
testing_support::ProcessResult RunSetUp(const std::string& home) {
  return RunProcess({"/bin/bash", VREK_SOURCE_DIR "/scripts/run", "--setup-only"}, VrekEnv(home));
}

TEST(FirstRun, EmptyHomeGetsTheExampleAndTheFirstAddSaves) {
  ASSERT_FALSE(kExample.empty());
  TempDir home;
  auto result = RunSetUp(home.path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(home / ".vrek.yaml"), kExample);
  EXPECT_EQ(result.err, "wrote the example configuration to " + (home / ".vrek.yaml") + "\n");
  EXPECT_EQ(result.out, "");

  PtySession session(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor("[ Submit ]")) << session.Output();
  session.Send("first\tdb.example\tsales\tann\tsecret\r");
  session.Send("\r");
  EXPECT_EQ(session.Wait(), 0) << session.Output();
  EXPECT_TRUE(Exists(home / ".vrek/hosts/first")) << session.Output();
  EXPECT_NE(ReadFile(home / ".vrek/hosts/first").find("\"hostname\": \"db.example\""), std::string::npos);
}

TEST(FirstRun, AnExistingConfigurationIsLeftAlone) {
  // The first and the last name vrek looks for, one between, and the example's
  // own name holding something else (a second run, or the user's own).
  for (const std::string name : {".vrek.json", ".vrek.env", ".vrek.ini", ".vrek.yaml"}) {
    SCOPED_TRACE(name);
    TempDir home;
    WriteFile(home / name, "hosts_dir = mine\n");
    auto result = RunSetUp(home.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadFile(home / name), "hosts_dir = mine\n");
    if (name != ".vrek.yaml") {
      EXPECT_FALSE(Exists(home / ".vrek.yaml"));
    }
  }
}

}  // namespace
