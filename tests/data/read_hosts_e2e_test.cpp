// The listing's failure rows through the built program: `vrek load` fails
// before any screen is shown, so no terminal is needed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::kLogHeading;
using testing_support::RunVrek;
using testing_support::TempHome;
using testing_support::VrekEnv;
using testing_support::WriteFile;

// A home whose configuration names the logs directory but not the hosts one,
// so that the start-up step leaves .vrek/hosts as the test made it.
class LoadWithoutHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(home_.HostsDir());
    WriteFile(home_ / ".vrek.yaml", "logs_dir: .vrek/logs\n");
  }
  std::string UsingConfig() const {
    return kLogHeading + "\\[LOG\\] Using config file:" + home_.path() + "/.vrek.yaml\n";
  }
  TempHome home_;
};

TEST_F(LoadWithoutHostsTest, MissingHostsDirectory) {
  const auto result = RunVrek({"load"}, VrekEnv(home_.path()));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "failed to load hosts, failure was logged\n");
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(
      home_.Log(),
      ::testing::MatchesRegex("^" + UsingConfig() + kLogHeading + "failed opening directory: open " + home_.HostsDir() +
                              ": no such file or directory\n" + kLogHeading + "invalid argument\n$"));
}

TEST_F(LoadWithoutHostsTest, PlainFileAsHostsDirectory) {
  WriteFile(home_.HostsDir(), "{}");
  const auto result = RunVrek({"load"}, VrekEnv(home_.path()));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(home_.Log(),
              ::testing::MatchesRegex("^" + UsingConfig() + kLogHeading + "readdirent: not a directory\n$"));
}

}  // namespace
