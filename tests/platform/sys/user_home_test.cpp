/*
 * Checks the order in which the home directory is looked up: the HOME variable, then getent, then
 * sh. The programs are small scripts in a temporary directory that replaces PATH, so each test
 * decides which exist and what they answer. LookUpUserHome does a fresh lookup on each call, while
 * UserHome keeps its first success for the process.
 */
#include "sys/user_home.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// A directory of stand-in programs, made the whole PATH.
class FakePrograms {
 public:
  // HOME is unset so that the lookup goes on to the programs.
  FakePrograms() : path_("PATH", dir_.path()), home_("HOME", std::nullopt) {}

  void Add(const std::string& name, const std::string& body, mode_t mode = 0755) {
    // The interpreter has an absolute path, so scripts start although PATH holds only this
    // directory. Their bodies must keep to shell builtins such as echo, printf and exit.
    WriteFile(dir_ / name, "#!/bin/sh\n" + body + "\n");
    ::chmod((dir_ / name).c_str(), mode);
  }

 private:
  // Must stay the first member: path_ takes its value from it, and it has to outlive that setting.
  TempDir dir_;
  ScopedEnv path_;
  ScopedEnv home_;
};

TEST(UserHomeTest, HomeVariableComesFirst) {
  ScopedEnv home("HOME", "/from/home");
  sys::Result<std::string> lookup = sys::LookUpUserHome();
  ASSERT_TRUE(lookup.ok()) << lookup.error();
  EXPECT_EQ(*lookup, "/from/home");
}

TEST(UserHomeTest, UserDatabaseGivesTheSixthField) {
  FakePrograms programs;
  // The arguments are echoed into the sixth field, so user 1000 gives /h/passwd/1000, which also
  // proves what getent was asked.
  programs.Add("getent", "echo \"  u:x:1:1:gecos:/h/$1/$2:/bin/sh  \"");
  programs.Add("sh", "echo /from/sh");
  sys::Result<std::string> lookup = sys::LookUpUserHome();
  ASSERT_TRUE(lookup.ok()) << lookup.error();
  EXPECT_EQ(*lookup, "/h/passwd/" + std::to_string(::getuid()));
}

TEST(UserHomeTest, ShellIsAskedWhenTheDatabaseHasNoAnswer) {
  struct Case {
    const char* label;
    const char* getent;  // nullptr: not installed
  };
  for (const Case& c : {Case{"not installed", nullptr}, Case{"blank output", "echo '   '"},
                        Case{"five fields only", "echo 'u:x:1:1:gecos'"}}) {
    SCOPED_TRACE(c.label);
    FakePrograms programs;
    if (c.getent != nullptr) programs.Add("getent", c.getent);
    // The spaces and blank line around the path must be trimmed from the answer.
    programs.Add("sh", "printf '  /from/sh\\n\\n'");
    sys::Result<std::string> lookup = sys::LookUpUserHome();
    ASSERT_TRUE(lookup.ok()) << lookup.error();
    EXPECT_EQ(*lookup, "/from/sh");
  }
}

TEST(UserHomeTest, FailuresGiveTheirText) {
  {
    FakePrograms programs;  // a failing database lookup is the answer: no shell
    programs.Add("getent", "exit 2");
    programs.Add("sh", "echo /from/sh");
    EXPECT_EQ(sys::LookUpUserHome().error(), "getent: exit status 2");
  }
  {
    // Unlike a missing getent, one that cannot be executed ends the lookup without asking sh.
    FakePrograms programs;  // present but not runnable
    programs.Add("getent", "echo u:x:1:1::/h:/bin/sh", 0644);
    programs.Add("sh", "echo /from/sh");
    EXPECT_EQ(sys::LookUpUserHome().error(), "getent: permission denied");
  }
  {
    FakePrograms programs;
    programs.Add("sh", "exit 1");
    EXPECT_EQ(sys::LookUpUserHome().error(), "sh: exit status 1");
  }
  {
    FakePrograms programs;
    programs.Add("sh", "echo");
    EXPECT_EQ(sys::LookUpUserHome().error(), "blank output when reading home directory");
  }
  {
    FakePrograms programs;  // neither program exists
    EXPECT_EQ(sys::LookUpUserHome().error(), "sh: no such file or directory");
  }
}

TEST(UserHomeTest, FirstSuccessIsKept) {
  {
    // The failing call has to come first, since a success would be kept and answer it.
    FakePrograms programs;
    programs.Add("sh", "exit 1");
    EXPECT_FALSE(sys::UserHome().ok());  // a failure is not kept
  }
  {
    ScopedEnv home("HOME", "/first");
    EXPECT_EQ(*sys::UserHome(), "/first");
  }
  ScopedEnv home("HOME", "/second");
  EXPECT_EQ(*sys::UserHome(), "/first");
}

}  // namespace
