#include "loader/load_ui.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "cfg/reader.hpp"
#include "data/profile.hpp"
#include "support/temp_dir.hpp"
#include "support/temp_home_test.hpp"

namespace {

using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::WriteFile;

const data::HostDetails kProfile{"s", "db1", "sales", "ann"};

loader::host Chosen(const std::string& file) {
  loader::host m;
  m.File = file;
  return m;
}

// hosts_dir comes from the process-wide reader; the tests switch on its
// environment lookup once and steer it through HOSTS_DIR.
class LoadUiTest : public testing_support::TempHomeTest {
 protected:
  static void SetUpTestSuite() { cfg::Global().AutomaticEnv(); }
};

TEST_F(LoadUiTest, ReadsTheChosenFileBelowHomeAndHostsDir) {
  WriteFile(home_.HostsDir() + "/prod", data::EncodeProfile(kProfile));
  ScopedEnv hosts_dir("HOSTS_DIR", ".vrek/hosts");
  EXPECT_EQ(loader::LoadUi(Chosen("prod")), kProfile);

  // No normalisation: a leading "/" still lies below the home directory.
  WriteFile(home_ / "abs/other", R"({"Hostname":"h2"})");
  ScopedEnv absolute("HOSTS_DIR", "/abs");
  EXPECT_EQ(loader::LoadUi(Chosen("other")), (data::HostDetails{"", "h2", "", ""}));

  // A leading "~/" is the home directory itself; a "~" elsewhere is a name.
  ScopedEnv tilde("HOSTS_DIR", "~/abs");
  EXPECT_EQ(loader::LoadUi(Chosen("other")), (data::HostDetails{"", "h2", "", ""}));
  WriteFile(home_ / "a/~/b/other", R"({"Hostname":"h3"})");
  ScopedEnv inner("HOSTS_DIR", "a/~/b");
  EXPECT_EQ(loader::LoadUi(Chosen("other")), (data::HostDetails{"", "h3", "", ""}));
}

TEST_F(LoadUiTest, InvalidDocumentGivesAnEmptyProfileQuietly) {
  ScopedEnv hosts_dir("HOSTS_DIR", ".vrek/hosts");
  for (const char* content : {"", "null", "{\"secret\":", "\xEF\xBB\xBF{}"}) {
    WriteFile(home_.HostsDir() + "/bad", content);
    EXPECT_EQ(loader::LoadUi(Chosen("bad")), data::HostDetails{}) << content;
  }
  EXPECT_FALSE(std::filesystem::exists(home_.LogPath()));
}

TEST_F(LoadUiTest, LoadhostFillsOnlyWhatTheFileNames) {
  WriteFile(home_ / "p", R"({"username":"u","hostname":7})");
  data::HostDetails p{"keep", "keep", "keep", "keep"};
  EXPECT_EQ(loader::loadhost(home_ / "p", &p), &p);
  EXPECT_EQ(p, (data::HostDetails{"keep", "keep", "keep", "u"}));
}

using LoadUiDeathTest = LoadUiTest;

TEST_F(LoadUiDeathTest, UnreadableFilesEndTheRunWithTheirErrorText) {
  MakeDirs(home_.HostsDir() + "/subdir");
  {
    ScopedEnv hosts_dir("HOSTS_DIR", ".vrek/hosts");
    EXPECT_EXIT(loader::LoadUi(Chosen("subdir")), ::testing::ExitedWithCode(1), "^$");
    EXPECT_THAT(home_.Log(), ::testing::MatchesRegex("^" + testing_support::kLogHeading +
                                                     "\\[ERROR\\] unable to find this filepath: read " +
                                                     home_.HostsDir() + "/subdir: is a directory\n$"));
  }
  // An empty HOSTS_DIR counts as unset; with no hosts_dir in the reader the
  // path is <home>//<name>.
  ScopedEnv hosts_dir("HOSTS_DIR", "");
  if (!cfg::Global().GetString("hosts_dir").empty()) GTEST_SKIP() << "hosts_dir is configured";
  EXPECT_EXIT(loader::LoadUi(Chosen("prod")), ::testing::ExitedWithCode(1), "^$");
  EXPECT_THAT(home_.Log(), ::testing::EndsWith(" [ERROR] unable to find this filepath: open " + home_.path() +
                                               "//prod: no such file or directory\n"));
}

TEST_F(LoadUiDeathTest, WithoutAHomeTheLogLineItselfEndsTheRun) {
  // LoadUi's own "[ERROR] uable to set home dir" line and its exit with
  // status 0 are kept as they were written, but the line's logger needs the
  // home directory too: its fatal error ends the run first, with status 1.
  ScopedEnv no_home("HOME", "");
  EXPECT_EXIT(loader::LoadUi(Chosen("prod")), ::testing::ExitedWithCode(1), " \\$HOME is not defined\n$");
}

}  // namespace
