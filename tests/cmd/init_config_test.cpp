// The start-up step seen from outside: `vrek help` runs it before printing
// help, so each case runs the built program in a fresh home directory and
// looks at what was made and logged.

#include "cmd/init_config.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "cfg/reader.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing_support::Exists;
using testing_support::kLogHeading;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::RunVrek;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::VrekEnv;
using testing_support::WriteFile;

// Every path under `root`, relative to it.
std::set<std::string> Tree(const std::string& root) {
  // Directory iteration has no fixed order, so the paths go into a set and two trees compare equal
  // whatever order they were walked in. The root itself is not listed, and directories count as
  // entries just as files do.
  std::set<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    paths.insert(std::filesystem::relative(entry.path(), root).string());
  }
  return paths;
}

// What a run leaves when its configuration names all three directories. The log file is among them
// because the run records which configuration file it used; the configuration file itself is not,
// so tests add it through With.
const std::set<std::string> kWorkspace = {".vrek", ".vrek/hosts", ".vrek/screen", ".vrek/logs", ".vrek/logs/log"};

// The first set is taken by value, so passing kWorkspace leaves the constant as it was. A path
// present in both sets appears once.
std::set<std::string> With(std::set<std::string> paths, const std::set<std::string>& more) {
  paths.insert(more.begin(), more.end());
  return paths;
}

std::string LogOf(const TempDir& home) { return ReadFile(home / ".vrek/logs/log"); }

// A fatal line: the date and time heading, then the text.
std::string FatalLine(const std::string& text) { return kLogHeading + text + "\n"; }

// One row per file extension. The extension has no leading dot and is appended to ".vrek.", so
// "toml" becomes ".vrek.toml".
struct FormatCase {
  std::string ext;
  std::string good;  // names .vrek/hosts, .vrek/screen and .vrek/logs
  std::string bad;   // does not parse
};

const FormatCase kFormats[] = {
    {"json", R"({"hosts_dir": ".vrek/hosts", "screen_dir": ".vrek/screen", "logs_dir": ".vrek/logs"})",
     R"({"hosts_dir": ".vrek/hosts",)"},
    {"toml", "hosts_dir = '.vrek/hosts'\nscreen_dir = '.vrek/screen'\nlogs_dir = '.vrek/logs'\n",
     "hosts_dir = '.vrek/hosts'\nhosts_dir = 'again'\n"},
    {"yaml", "hosts_dir: .vrek/hosts\nscreen_dir: .vrek/screen\nlogs_dir: .vrek/logs\n", "hosts_dir: [.vrek\n"},
    {"yml", "hosts_dir: .vrek/hosts\nscreen_dir: .vrek/screen\nlogs_dir: .vrek/logs\n", "- .vrek/hosts\n"},
    {"properties", "hosts_dir=.vrek/hosts\nscreen_dir : .vrek/screen\nlogs_dir .vrek/logs\n", "hosts_dir=\\u12\n"},
    {"props", "hosts_dir=.vrek/hosts\nscreen_dir=.vrek/screen\nlogs_dir=.vrek/logs\n", "logs_dir=\\uXYZW\n"},
    {"prop", "hosts_dir=.vrek/hosts\nscreen_dir=.vrek/screen\nlogs_dir=.vrek/logs\n", "k=\\u0\n"},
    {"hcl", "hosts_dir = \".vrek/hosts\"\nscreen_dir = \".vrek/screen\"\nlogs_dir = \".vrek/logs\"\n",
     "hosts_dir = .vrek/hosts\n"},
    {"dotenv", "HOSTS_DIR=.vrek/hosts\nexport SCREEN_DIR=.vrek/screen\nLOGS_DIR='.vrek/logs'\n",
     "HOSTS_DIR .vrek/hosts\n"},
    {"env", "HOSTS_DIR=.vrek/hosts\nSCREEN_DIR=.vrek/screen\nLOGS_DIR=.vrek/logs\n", "LOGS_DIR=\"open\n"},
};

TEST(InitConfigTest, EachFormatNamesTheWorkspaceOrFailsQuietly) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.ext);
    {
      // Each half gets its own home, since directories made by the good file would otherwise show
      // up in the tree expected for the bad one.
      TempDir home;
      WriteFile(home / (".vrek." + c.ext), c.good);
      auto result = RunVrek({"help"}, VrekEnv(home.path()));
      EXPECT_EQ(result.status, 0) << result.err;
      // The whole tree is compared, so an extra file or directory fails the case as surely as a
      // missing one.
      EXPECT_EQ(Tree(home.path()), With(kWorkspace, {".vrek." + c.ext}));
      // Only the end is matched because the line starts with a changing date and time. There is no
      // space between the colon and the path.
      EXPECT_THAT(LogOf(home), EndsWith(" [LOG] Using config file:" + home.path() + "/.vrek." + c.ext + "\n"));
      EXPECT_EQ(result.err, "");
    }
    {
      TempDir home;
      WriteFile(home / (".vrek." + c.ext), c.bad);
      auto result = RunVrek({"help"}, VrekEnv(home.path()));
      EXPECT_EQ(result.status, 0) << result.err;
      // A file that cannot be parsed still leaves the root directory, but no workspace directories
      // and no log, and the command goes on to print its help with status 0.
      EXPECT_EQ(Tree(home.path()), (std::set<std::string>{".vrek", ".vrek." + c.ext}));
      EXPECT_EQ(result.err, "");
      EXPECT_THAT(result.out, HasSubstr("Usage:"));
    }
  }
}

TEST(InitConfigTest, IniKeysLiveInSectionsSoNoDirectoryIsNamed) {
  // A good INI file is read, but its keys are all "section.key": nothing is
  // made, and the log line then finds no logs directory.
  TempDir home;
  // The first key stands before any section header and the second inside [paths]. Neither may act
  // as a plain hosts_dir or logs_dir, so the tree below holds no directory but the root.
  WriteFile(home / ".vrek.ini", "hosts_dir = .vrek/hosts\n[paths]\nlogs_dir = .vrek/logs\n");
  auto result = RunVrek({"help"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 1);
  // MatchesRegex has to match all of standard error, so this also rules out any output before or
  // after the one fatal line.
  EXPECT_THAT(result.err,
              MatchesRegex(FatalLine("open " + home.path() + "/.vrek/logs/log: no such file or directory")));
  EXPECT_EQ(Tree(home.path()), (std::set<std::string>{".vrek", ".vrek.ini"}));

  // An unclosed section header makes the file unreadable as INI. Unlike the good file above, it
  // never gets as far as the log line, so the missing logs directory does no harm and the status
  // is 0.
  TempDir bad;
  WriteFile(bad / ".vrek.ini", "[paths\n");
  auto quiet = RunVrek({"help"}, VrekEnv(bad.path()));
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(Tree(bad.path()), (std::set<std::string>{".vrek", ".vrek.ini"}));
}

TEST(InitConfigTest, NoConfigurationMakesOnlyTheRoot) {
  TempDir home;
  auto result = RunVrek({"help"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The root is made even when there is nothing to read, and with no file to name there is no log
  // line either.
  EXPECT_EQ(Tree(home.path()), std::set<std::string>{".vrek"});
}

TEST(InitConfigTest, AConfigurationFileThatIsNoRegularFileCountsAsNone) {
  // Each kind would hang a plain read in its own way: /dev/zero never ends, a FIFO without a
  // writer blocks when opened for reading, and a FIFO whose writer stays silent blocks on the read
  // itself.
  const struct {
    std::string label;
    bool named;  // given with --config rather than found
  } cases[] = {{"zero", false}, {"zero", true}, {"fifo", false}, {"held fifo", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + (c.named ? " by --config" : ""));
    TempDir home;
    const std::string path = home / ".vrek.json";
    int writer = -1;
    if (c.label == "zero") {
      std::filesystem::create_symlink("/dev/zero", path);
    } else {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      // Opening for both reading and writing does not wait for a peer on Linux, whereas write-only
      // would block here until a reader came. O_CLOEXEC keeps the descriptor out of the program
      // being run, so this process alone holds the pipe open.
      if (c.label == "held fifo") writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    std::vector<std::string> args = {"help"};
    if (c.named) args = {"--config", path, "help"};
    auto result = RunVrek(args, VrekEnv(home.path()));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Only the root is made, and nothing is logged.
    EXPECT_TRUE(std::filesystem::is_directory(home / ".vrek"));
    EXPECT_TRUE(std::filesystem::is_empty(home / ".vrek"));
    // Closed only after the run, because an earlier close would give a reader end of file and turn
    // this into a different case. The value stays -1 for the cases that open nothing.
    if (writer >= 0) ::close(writer);
  }
}

TEST(InitConfigTest, SearchOrder) {
  TempDir home;
  // The two files name different directories, so what gets made tells which was read: .vrek/hosts
  // means the JSON file, .vrek/screen the YAML one. Finding only the first also shows that the
  // files are not merged.
  WriteFile(home / ".vrek.json", R"({"hosts_dir": ".vrek/hosts", "logs_dir": ".vrek/logs"})");
  WriteFile(home / ".vrek.yaml", "screen_dir: .vrek/screen\nlogs_dir: .vrek/logs\n");
  auto result = RunVrek({"help"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(Exists(home / ".vrek/hosts"));
  EXPECT_FALSE(Exists(home / ".vrek/screen"));
  EXPECT_THAT(LogOf(home), EndsWith(":" + home.path() + "/.vrek.json\n"));

  TempDir other;
  MakeDirs(other / ".vrek.json");  // passed over
  WriteFile(other / ".vrek.yaml", "screen_dir: .vrek/screen\nlogs_dir: .vrek/logs\n");
  // The logged path is the cleaned absolute home directory and the file name.
  auto found = RunVrek({"help"}, VrekEnv(other.path() + "//./"));
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_TRUE(Exists(other / ".vrek/screen"));
  EXPECT_THAT(LogOf(other), EndsWith(" [LOG] Using config file:" + other.path() + "/.vrek.yaml\n"));
}

TEST(InitConfigTest, ConfigFlag) {
  TempDir home;
  const std::string names = "hosts_dir: .vrek/hosts\nlogs_dir: .vrek/logs\n";
  WriteFile(home / ".vrek.yaml", names);  // never searched for once --config is given
  // An upper-case extension, no extension and a missing file all end alike: status 0, nothing on
  // standard error and no hosts directory, so neither the given file nor .vrek.yaml was used.
  WriteFile(home / "settings.YAML", names);
  WriteFile(home / "settings", names);
  // One home serves all three names, because no run is expected to add anything beyond the root.
  for (const std::string name : {"settings.YAML", "settings", "missing.yaml"}) {
    SCOPED_TRACE(name);
    auto result = RunVrek({"help", "--config", home / name}, VrekEnv(home.path()));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Tree(home.path()), (std::set<std::string>{".vrek", ".vrek.yaml", "settings.YAML", "settings"}));
  }

  // The log line shows the path exactly as given.
  WriteFile(home / "conf/c.yml", names);
  // The doubled slash and the "./" must survive into the log, unlike the path of a file found by
  // searching, which SearchOrder expects to be cleaned.
  const std::string given = home.path() + "//conf/./c.yml";
  auto result = RunVrek({"--config=" + given, "help"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(Exists(home / ".vrek/hosts"));
  EXPECT_THAT(LogOf(home), EndsWith(" [LOG] Using config file:" + given + "\n"));
}

TEST(InitConfigTest, KeysAndValues) {
  TempDir home;
  // Keys in any letter case; a value with a leading "/" still lands under home;
  // HOSTS_DIR from the environment does not change what is made.
  WriteFile(home / ".vrek.yaml", "HOSTS_DIR: /.vrek/hosts\nLogs_Dir: .vrek/logs\nscreen_dir: deep/er/screen\n");
  auto result = RunVrek({"help"}, VrekEnv(home.path(), {{"HOSTS_DIR", "elsewhere"}, {"LOGS_DIR", "other"}}));
  EXPECT_EQ(result.status, 0) << result.err;
  // Had the environment been used, "elsewhere" or "other" would appear here. The parents "deep"
  // and "deep/er" are listed because the missing levels of a nested path are made too.
  EXPECT_EQ(Tree(home.path()), (std::set<std::string>{".vrek", ".vrek/hosts", ".vrek/logs", ".vrek/logs/log",
                                                      ".vrek.yaml", "deep", "deep/er", "deep/er/screen"}));
}

TEST(InitConfigTest, ALeadingTildeStandsForTheHomeDirectory) {
  // "~/" is the home directory itself, never a directory named "~" in it; a
  // "~" anywhere else is a name like any other.
  const struct {
    std::string config;
    // Parents have to be listed as well: "a/~/b" yields "a", "a/~" and "a/~/b". A screen_dir of
    // "~/" adds nothing, since the home directory already exists.
    std::set<std::string> made;  // besides the root, the log and the file
  } cases[] = {
      {R"({"hosts_dir": "~/.vrek/hosts", "screen_dir": "~/", "logs_dir": "~/.vrek/logs"})",
       {".vrek/hosts", ".vrek/logs"}},
      {R"({"hosts_dir": "a/~/b", "screen_dir": "~user/x", "logs_dir": "~/.vrek/logs"})",
       {"a", "a/~", "a/~/b", "~user", "~user/x", ".vrek/logs"}},
      {R"({"screen_dir": "~", "logs_dir": ".vrek/logs"})", {"~", ".vrek/logs"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    TempDir home;
    WriteFile(home / ".vrek.json", c.config);
    auto result = RunVrek({"help"}, VrekEnv(home.path()));
    EXPECT_EQ(result.status, 0) << result.err;
    // Every case names .vrek/logs, without which the run would end at the log line instead of
    // reaching this comparison.
    EXPECT_EQ(Tree(home.path()), With(c.made, {".vrek", ".vrek/logs/log", ".vrek.json"}));
  }
}

TEST(InitConfigTest, EnvironmentOverridesLaterLookupsOnly) {
  // In this process, so that the reader can be asked after the step.
  TempDir home;
  ScopedEnv home_env("HOME", home.path());
  ScopedEnv hosts_env("HOSTS_DIR", "elsewhere");
  WriteFile(home / ".vrek.yaml", "hosts_dir: .vrek/hosts\nlogs_dir: .vrek/logs\n");
  cmd::InitConfig();
  EXPECT_TRUE(Exists(home / ".vrek/hosts"));
  EXPECT_FALSE(Exists(home / "elsewhere"));
  // The environment wins when the reader is asked, although the directory just made came from the
  // file's value.
  EXPECT_EQ(cfg::Global().GetString("hosts_dir"), "elsewhere");
  // An empty variable counts as not set, so the lookup falls back to the value in the file.
  ScopedEnv empty("HOSTS_DIR", "");
  EXPECT_EQ(cfg::Global().GetString("hosts_dir"), ".vrek/hosts");
}

TEST(InitConfigTest, EmptyYamlIsARead) {
  TempDir home;
  WriteFile(home / ".vrek.yaml", "");
  // An empty file names no logs directory, so it must exist beforehand for the log line to be
  // written. That line is the proof that the file counted as read.
  MakeDirs(home / ".vrek/logs");
  auto result = RunVrek({"help"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Tree(home.path()), (std::set<std::string>{".vrek", ".vrek/logs", ".vrek/logs/log", ".vrek.yaml"}));
  EXPECT_THAT(LogOf(home), EndsWith(" [LOG] Using config file:" + home.path() + "/.vrek.yaml\n"));
}

TEST(InitConfigTest, HostsDirWithoutLogsDirIsFatalAtTheLogLine) {
  TempDir home;
  WriteFile(home / ".vrek.yaml", "hosts_dir: .vrek/hosts\n");
  auto result = RunVrek({"help"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err,
              MatchesRegex(FatalLine("open " + home.path() + "/.vrek/logs/log: no such file or directory")));
  // The hosts directory is made before the log line fails, and the fatal exit does not remove it.
  EXPECT_EQ(Tree(home.path()), (std::set<std::string>{".vrek", ".vrek/hosts", ".vrek.yaml"}));
}

TEST(InitConfigTest, AFileInPlaceOfTheRoot) {
  TempDir home;
  WriteFile(home / ".vrek", "mine");
  // With no configuration there is nothing to make below the root, so a plain file in its place
  // passes without complaint.
  auto quiet = RunVrek({"help"}, VrekEnv(home.path()));
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(ReadFile(home / ".vrek"), "mine");

  WriteFile(home / ".vrek.json", R"({"hosts_dir": ".vrek/hosts"})");
  auto result = RunVrek({"help"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 1);
  // The message names .vrek, the part of the path that is in the way, and not the .vrek/hosts that
  // was asked for.
  EXPECT_THAT(result.err, MatchesRegex(FatalLine("mkdir " + home.path() + "/.vrek: not a directory")));
  EXPECT_EQ(ReadFile(home / ".vrek"), "mine");
}

TEST(InitConfigTest, HomeUnsetOrEmpty) {
  TempDir home;
  const std::string config = "--config=" + (home / "c.yaml");
  WriteFile(home / "c.yaml", "hosts_dir: .vrek/hosts\n");
  // The missing optional removes HOME from the environment, while the empty string leaves it set
  // to nothing. Both must give the same error.
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    SCOPED_TRACE(value ? "empty" : "unset");
    // With or without --config, the plain lookup ends the run on standard error.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"help"}, {"help", config}}) {
      auto result = RunVrek(args, VrekEnv(home.path(), {{"HOME", value}}));
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      // The dollar sign is escaped because it would otherwise be an end anchor in the regular
      // expression.
      EXPECT_THAT(result.err, MatchesRegex(FatalLine("\\$HOME is not defined")));
    }
  }
  // The four runs stop before acting on the configuration, so the hosts directory it names was not
  // made.
  EXPECT_EQ(Tree(home.path()), std::set<std::string>{"c.yaml"});

  // Without --config, a failed fallback lookup is reported on standard output.
  TempDir no_programs;
  // PATH points to an empty directory, so the shell used by the fallback lookup cannot be found.
  auto result = RunVrek({"help"}, VrekEnv(home.path(), {{"HOME", std::nullopt}, {"PATH", no_programs.path()}}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "sh: no such file or directory\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
