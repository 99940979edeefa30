/*
 * Exercises cfg::Reader on real files in temporary directories: which file it picks, how it
 * reports failure, and which value a lookup returns. A reader is first told where to look, by
 * directory and name or by one exact path, then Read fills its table, and after that Get and
 * GetString answer from it. Environment variables take part once AutomaticEnv is called. The
 * working directory and the environment belong to the whole process, so the tests change them
 * through scoped helpers.
 */
#include "cfg/reader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.hpp"
#include "working_dir.hpp"

namespace {

using cfg_test::ScopedWorkingDir;
using testing::StartsWith;
using testing_support::MakeDirs;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// Returns a reader that has not read anything yet, so a test can still add directories before
// calling Read.
cfg::Reader Searching(const std::string& dir) {
  cfg::Reader reader;
  reader.AddConfigPath(dir);
  reader.SetConfigName(".vrek");
  return reader;
}

TEST(ReaderTest, SearchTakesTheFirstExtensionThatIsAFile) {
  TempDir dir;
  WriteFile(dir / ".vrek.yaml", "k: yaml\n");
  WriteFile(dir / ".vrek.ini", "k = ini\n");
  cfg::Reader yaml_first = Searching(dir.path());
  ASSERT_TRUE(yaml_first.Read());
  EXPECT_EQ(yaml_first.GetString("k"), "yaml");

  WriteFile(dir / ".vrek.json", R"({"k": "json"})");
  // The YAML and INI files are still there, so JSON wins by its place in the order. The untidy
  // ending of the path must not show up in ConfigFileUsed.
  cfg::Reader json_first = Searching(dir.path() + "//./");
  ASSERT_TRUE(json_first.Read());
  EXPECT_EQ(json_first.GetString("k"), "json");
  EXPECT_EQ(json_first.ConfigFileUsed(), dir.path() + "/.vrek.json");  // cleaned

  TempDir other;
  MakeDirs(other / ".vrek.json");  // a directory is passed over
  WriteFile(other / ".vrek.toml", "k = 'toml'\n");
  cfg::Reader past_directory = Searching(other.path());
  ASSERT_TRUE(past_directory.Read());
  EXPECT_EQ(past_directory.GetString("k"), "toml");
}

TEST(ReaderTest, SearchGoesThroughTheExtensionsInOrder) {
  // In search order, each with a file that names its extension as `k` in its
  // own format (INI keeps a key outside a section under "default.").
  const std::pair<std::string, std::string> files[] = {
      {"json", R"({"k": "json"})"},     {"toml", "k = 'toml'\n"}, {"yaml", "k: yaml\n"}, {"yml", "k: yml\n"},
      {"properties", "k=properties\n"}, {"props", "k=props\n"},   {"prop", "k=prop\n"},  {"hcl", "k = \"hcl\"\n"},
      {"dotenv", "k=dotenv\n"},         {"env", "k=env\n"},       {"ini", "k=ini\n"},
  };
  TempDir dir;
  // All the files exist before the first read. Each round removes the winner, so every extension
  // is shown to beat all those after it.
  for (const auto& [ext, content] : files) WriteFile(dir / (".vrek." + ext), content);
  for (const auto& [ext, content] : files) {
    SCOPED_TRACE(ext);
    cfg::Reader reader = Searching(dir.path());
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.ConfigFileUsed(), dir / (".vrek." + ext));
    EXPECT_EQ(reader.GetString(ext == "ini" ? "default.k" : "k"), ext);
    ASSERT_EQ(::unlink((dir / (".vrek." + ext)).c_str()), 0);  // the next one wins now
  }
  // With the last file gone the same search fails, which also shows that the loop covered every
  // extension the reader tries.
  EXPECT_EQ(Searching(dir.path()).Read().error(), "no .vrek.<extension> in " + dir.path());
}

TEST(ReaderTest, NothingFoundOrUnreadable) {
  TempDir dir;
  cfg::Reader none = Searching(dir.path() + "/");
  EXPECT_EQ(none.Read().error(), "no .vrek.<extension> in " + dir.path());
  // A failed search leaves no file name behind, unlike a file set by path, which is reported below
  // even when reading it fails.
  EXPECT_EQ(none.ConfigFileUsed(), "");
  EXPECT_EQ(cfg::Reader().Read().error(), "no configuration file named");
  cfg::Reader nowhere;
  nowhere.SetConfigName(".vrek");
  EXPECT_EQ(nowhere.Read().error(), "no directory to search for .vrek");

  WriteFile(dir / "settings.YAML", "k: v\n");
  WriteFile(dir / "settings", "k: v\n");
  // A directory can be opened but not read, so its failure is a "read" error where the missing
  // file gives an "open" one.
  MakeDirs(dir / "folder.yaml");
  // The format is told before the file is opened.
  const std::pair<std::string, std::string> cases[] = {
      {"settings.YAML", "parse " + dir / "settings.YAML" + ": unsupported extension \"YAML\""},
      {"settings", "parse " + dir / "settings" + ": no extension"},
      {"missing.YAML", "parse " + dir / "missing.YAML" + ": unsupported extension \"YAML\""},
      {"missing.yaml", "open " + dir / "missing.yaml" + ": no such file or directory"},
      {"folder.yaml", "read " + dir / "folder.yaml" + ": is a directory"},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    cfg::Reader reader;
    reader.SetConfigFile(dir / name);
    EXPECT_EQ(reader.Read().error(), reason);
    EXPECT_EQ(reader.ConfigFileUsed(), dir / name);
  }
}

TEST(ReaderTest, RelativeDirectoryWithoutAWorkingDirectoryFailsTheRead) {
  TempDir dir;
  WriteFile(dir / ".vrek.json", R"({"k": "v"})");
  MakeDirs(dir / "gone");
  // The helper notes the old working directory before entering, and being declared after dir it
  // goes back before dir is cleaned up.
  ScopedWorkingDir inside(dir / "gone");
  // Removing the directory the process stands in makes getcwd fail from here on.
  ASSERT_EQ(::rmdir((dir / "gone").c_str()), 0);
  // Resolved against "/", the relative spelling of `dir` would find its file;
  // passed over, it would let the next directory's file win.
  TempDir next;
  WriteFile(next / ".vrek.json", R"({"k": "next"})");
  // Dropping the leading slash turns an absolute path such as "/tmp/x" into the relative "tmp/x".
  // The directory added next holds a good file, so the read fails only if the first error ends the
  // search.
  cfg::Reader reader = Searching(dir.path().substr(1));
  reader.AddConfigPath(next.path());
  EXPECT_EQ(reader.Read().error(), "getcwd: no such file or directory");
  EXPECT_EQ(reader.ConfigFileUsed(), "");
  EXPECT_EQ(reader.GetString("k"), "");
}

// A name that is nothing but ".yaml" counts as having that extension, while a dot in a directory's
// name does not count for the file inside it.
TEST(ReaderTest, FormatComesFromTheLastElementsExtension) {
  TempDir dir;
  WriteFile(dir / "conf/.yaml", "k: v\n");
  WriteFile(dir / "a.json/plain", R"({"k": "v"})");
  cfg::Reader dot_yaml;
  dot_yaml.SetConfigFile(dir / "conf/.yaml");
  EXPECT_TRUE(dot_yaml.Read());
  cfg::Reader dir_extension;
  dir_extension.SetConfigFile(dir / "a.json/plain");
  EXPECT_EQ(dir_extension.Read().error(), "parse " + dir / "a.json/plain" + ": no extension");
}

TEST(ReaderTest, FailedReadKeepsTheTableAndGoodReadReplacesIt) {
  TempDir dir;
  std::string path = dir / "c.yaml";
  WriteFile(path, "Hosts_Dir: one\nextra: x\n");
  cfg::Reader reader;
  // An empty path is no error.
  reader.SetConfigFile("");  // ignored
  reader.SetConfigFile(path);
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.GetString("HOSTS_dir"), "one");

  WriteFile(path, "hosts_dir: [unclosed\n");
  EXPECT_THAT(reader.Read().error(), StartsWith("parse " + path + ": line 2, column 1: "));
  EXPECT_EQ(reader.GetString("hosts_dir"), "one");

  WriteFile(path, "hosts_dir: two\n");
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.GetString("hosts_dir"), "two");
  // The new table replaces the old one instead of being merged into it, so a key the file has
  // dropped is gone.
  EXPECT_EQ(reader.GetString("extra"), "");
}

TEST(ReaderTest, EnvironmentOverridesOnlyOnceSwitchedOn) {
  TempDir dir;
  WriteFile(dir / "c.json", R"({"hosts_dir": "file"})");
  cfg::Reader reader;
  reader.SetConfigFile(dir / "c.json");
  ASSERT_TRUE(reader.Read());
  // The variable is set after the read and still takes effect below, so the environment is
  // consulted at lookup and not copied by Read.
  ScopedEnv env("HOSTS_DIR", "env");
  EXPECT_EQ(reader.Get("hosts_dir"), (cfg::Setting{"file", cfg::Origin::kFile}));
  reader.AutomaticEnv();
  EXPECT_EQ(reader.Get("Hosts_Dir"), (cfg::Setting{"env", cfg::Origin::kEnvironment}));
  EXPECT_EQ(reader.GetString("Hosts_Dir"), "env");
  {
    // A variable that is set but empty does not hide the file's value.
    ScopedEnv empty("HOSTS_DIR", "");
    EXPECT_EQ(reader.Get("hosts_dir"), (cfg::Setting{"file", cfg::Origin::kFile}));
  }
  // A variable can also supply a key that the file does not have.
  ScopedEnv unrelated("SCREEN_DIR", "s");
  EXPECT_EQ(reader.Get("screen_dir"), (cfg::Setting{"s", cfg::Origin::kEnvironment}));
  EXPECT_EQ(reader.Get("missing"), cfg::Setting{});
}

}  // namespace
