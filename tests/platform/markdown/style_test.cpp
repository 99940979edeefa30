/*
 * Checks how a style is found by name and which settings a style file may hold. Renderer::Make
 * looks for a file of that name in the working directory and falls back to a built-in style only
 * when there is none, so each lookup test runs in its own empty directory. Something of that name
 * that cannot be used gives an error, not the fallback. ParseStyle is tested apart on bare JSON
 * text; Make puts "style notty: " before its messages.
 */
#include "markdown/style.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "markdown/renderer.hpp"
#include "support/ordinary_user.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::MakeDirs;
using testing_support::TempDir;
using testing_support::WriteFile;

// Runs each test in a fresh, empty working directory.
class StyleLookupTest : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so the old one is noted before the change
  // and other threads would see the new one too.
  void SetUp() override {
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    old_cwd_ = buffer;
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  }
  // This runs before the fixture's members are destroyed, so the process has left the directory by
  // the time dir_ goes away.
  void TearDown() override { ASSERT_EQ(::chdir(old_cwd_.c_str()), 0); }

  TempDir dir_;
  std::string old_cwd_;
};

TEST_F(StyleLookupTest, WithoutAFileTheBuiltInPlainStyleIsUsed) {
  markdown::Result<markdown::Renderer> made = markdown::Renderer::Make("notty");
  ASSERT_TRUE(made) << made.error;
  const markdown::Style& style = made.value->style();
  EXPECT_EQ(style.margin, 2);
  EXPECT_EQ(style.wrap_width, 80);
  EXPECT_EQ(style.bullet, "\u2022 ");
  EXPECT_EQ(style.task_checked, "[\u2713] ");
  EXPECT_EQ(style.task_unchecked, "[ ] ");
}

TEST_F(StyleLookupTest, AStyleFileNamedNottyOverridesTheBuiltInStyle) {
  // The file leaves out "task_unchecked", which keeps its built-in "[ ] ". The text width is 20 -
  // 2 * 4 = 12 columns: "one two" takes 7 and "three" would make it 13, so it starts the next
  // line.
  WriteFile("notty", R"({"margin": 4, "wrap_width": 20, "bullet": "- ", "task_checked": "(x) "})");
  markdown::Result<markdown::Renderer> made = markdown::Renderer::Make("notty");
  ASSERT_TRUE(made) << made.error;
  markdown::Result<std::string> out =
      made.value->Render("one two three four five six\n\n- item\n- [x] done\n- [ ] open");
  ASSERT_TRUE(out) << out.error;
  EXPECT_EQ(*out.value, "\n    one two\n    three four\n    five six\n\n    - item\n    (x) done\n    [ ] open\n\n");
}

TEST_F(StyleLookupTest, AFolderNamedNottyCannotBeRead) {
  MakeDirs("notty");
  markdown::Result<markdown::Renderer> made = markdown::Renderer::Make("notty");
  EXPECT_FALSE(made);
  // The message names the read because Linux lets a directory be opened for reading and refuses
  // only the read itself.
  EXPECT_EQ(made.error, "read notty: is a directory");
}

TEST_F(StyleLookupTest, AnInvalidStyleFileIsAnError) {
  WriteFile("notty", "margin: 2\n");
  markdown::Result<markdown::Renderer> made = markdown::Renderer::Make("notty");
  EXPECT_FALSE(made);
  EXPECT_EQ(made.error, "style notty: not valid JSON");

  // The second file is sound JSON with a value of the wrong type. Its different message also shows
  // that Make reads the file anew on each call.
  WriteFile("notty", R"({"margin": "wide"})");
  made = markdown::Renderer::Make("notty");
  EXPECT_FALSE(made);
  EXPECT_EQ(made.error, "style notty: \"margin\" must be a whole number from 0 to 1000");
}

TEST_F(StyleLookupTest, APipeNamedNottyIsRefusedWithoutWaitingForAWriter) {
  // Opening a pipe for reading normally blocks until a writer opens it. None ever does here, so a
  // plain open would hang the test.
  ASSERT_EQ(::mkfifo("notty", 0600), 0);
  markdown::Result<markdown::Renderer> made = markdown::Renderer::Make("notty");
  EXPECT_FALSE(made);
  EXPECT_EQ(made.error, "style notty: not a regular file");
}

TEST_F(StyleLookupTest, AnUnreadableStyleFileIsAnError) {
  if (!testing_support::CanActAsOrdinaryUser()) GTEST_SKIP() << "running as root without a way to drop it";
  WriteFile("notty", "{}");
  // Mode 0 refuses even the file's owner but not root, so the lookup has to run as an ordinary
  // user.
  ASSERT_EQ(::chmod("notty", 0), 0);
  ASSERT_TRUE(testing_support::GiveToOrdinaryUser(dir_.path()));
  testing_support::AsOrdinaryUser as_user;
  ASSERT_TRUE(as_user.ok());
  markdown::Result<markdown::Renderer> made = markdown::Renderer::Make("notty");
  EXPECT_FALSE(made);
  EXPECT_EQ(made.error, "open notty: permission denied");
}

TEST_F(StyleLookupTest, AnUnknownNameWithoutAFileIsAnError) {
  markdown::Result<markdown::Renderer> made = markdown::Renderer::Make("fancy");
  EXPECT_FALSE(made);
  EXPECT_EQ(made.error, "no style file or built-in style named \"fancy\"");
}

// The limits are tested at their edges. A margin of 0 with a width of 10 leaves exactly the 10
// columns required, while a margin of 36 in the default 80 leaves 8. The 17-character bullet is
// one over its limit. The escapes inside the raw strings are JSON's, so the control character
// appears only once the parser has decoded it.
TEST(ParseStyleTest, AcceptsOnlyKnownSettingsWithSoundValues) {
  struct Case {
    const char* json;
    const char* error;  // empty when the style is valid
  } cases[] = {
      {"{}", ""},
      {R"({"margin": 0, "wrap_width": 10, "bullet": "", "task_unchecked": "\u2610 "})", ""},
      {"[]", "not a JSON object"},
      {"{", "not valid JSON"},
      {R"({"margins": 2})", "unknown setting \"margins\""},
      {R"({"margin": 1, "margin": 2})", "\"margin\" is given twice"},
      {R"({"margin": -1})", "\"margin\" must be a whole number from 0 to 1000"},
      {R"({"margin": 1.5})", "\"margin\" must be a whole number from 0 to 1000"},
      {R"({"wrap_width": 1001})", "\"wrap_width\" must be a whole number from 0 to 1000"},
      {R"({"margin": 36})", "\"wrap_width\" must leave at least 10 columns between the margins"},
      {R"({"bullet": 7})", "\"bullet\" must be a text"},
      {R"({"task_checked": "\u001b[1m"})", "\"task_checked\" must not hold control characters"},
      {R"({"bullet": "12345678901234567"})", "\"bullet\" must be at most 16 columns wide"},
  };
  for (const Case& c : cases) {
    markdown::Result<markdown::Style> style = markdown::ParseStyle(c.json);
    EXPECT_EQ(style.error, c.error) << c.json;
    // A result holds a value exactly when its error is empty.
    EXPECT_EQ(style.value.has_value(), std::string(c.error).empty()) << c.json;
  }
}

}  // namespace
