/*
 * Runs ParseHcl over small documents and compares the keys it yields, or the position and reason
 * it fails with. Block names, labels and object keys all end up as parts of one dotted,
 * lower-cased key, which is how repeated blocks can merge. The grammar cases go through the shared
 * CheckCases table, while input nested far too deep is built in loops and checked by the end of
 * its message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cfg/formats.hpp"
#include "parse_cases.hpp"

namespace {

using cfg_test::CheckCases;
using testing::EndsWith;

// A failure names the place where parsing could not go on, which for unclosed blocks, lists and
// heredocs is the end of the input; an unclosed comment is reported where it opens. In "k = 12ab"
// column 7 is the a. The hex literal that fails has 17 digits, one more than 64 bits hold, and
// column 24 lies just past it. The heredoc opened with "<<-" loses the four blanks its lines
// share, so six blanks before b leave two.
TEST(HclTest, Grammar) {
  CheckCases(
      cfg::ParseHcl,
      {
          {"empty", "", true, {}},
          {"attributes of each kind",
           "s = \"a/b\"\ni = 42\nn = -7\nf = 1.50\ne = 1e3\nh = 0x10\nt = true\nl = [1, \"x\", [2]]\n",
           true,
           {{"s", "a/b"},
            {"i", "42"},
            {"n", "-7"},
            {"f", "1.5"},
            {"e", "1000"},
            {"h", "16"},
            {"t", "true"},
            {"l", ""}}},
          {"exponents with a sign",
           "a = 1e-3\nb = 1E+3\nc = -2.5e-2\nd = +4e+1\n",
           true,
           {{"a", "0.001"}, {"b", "1000"}, {"c", "-0.025"}, {"d", "40"}}},
          {"comments of three kinds", "# a\n// b\n/* c\n d */ k = \"v\" # e\n", true, {{"k", "v"}}},
          {"keys are lower-cased, quoted keys too",
           "Hosts_Dir = \"a\"\n\"Other Key\" = 1\n",
           true,
           {{"hosts_dir", "a"}, {"other key", "1"}}},
          {"blocks nest by name and labels",
           "db { port = 5432 }\nsvc \"web\" \"Main\" { Name = \"x\" }\n",
           true,
           {{"db", ""}, {"db.port", "5432"}, {"svc.web.main.name", "x"}}},
          {"repeated blocks merge", "a { x = 1 }\na { y = 2 }\n", true, {{"a.x", "1"}, {"a.y", "2"}}},
          {"repeated blocks merge the blocks nested in them",
           "a { b { x = 1 } }\na { b { y = 2 } }\nsvc \"web\" { p = 1 }\nsvc \"web\" { q = 2 }\n",
           true,
           {{"a.b.x", "1"}, {"a.b.y", "2"}, {"svc.web.p", "1"}, {"svc.web.q", "2"}}},
          {"object values and trailing commas", "o = { a = 1, b = [1, 2,], }\n", true, {{"o.a", "1"}, {"o.b", ""}}},
          {"escapes and interpolation",
           "s = \"a\\n\\\"\\u00e9 ${var.x[\"k\"]}\"\n",
           true,
           {{"s", "a\n\"\xC3\xA9 ${var.x[\"k\"]}"}}},
          {"heredoc", "h = <<EOF \r\nline one\n  two\nEOF\nk = 1\n", true, {{"h", "line one\n  two\n"}, {"k", "1"}}},
          {"heredoc in a file with CRLF line ends",
           "h = <<EOF\r\nline one\r\n  two\r\nEOF\r\nk = 1\r\ni = <<-EOT\r\n  a\r\n  EOT\r\n",
           true,
           {{"h", "line one\n  two\n"}, {"k", "1"}, {"i", "a\n"}}},
          {"indented heredoc drops the common indent",
           "h = <<-EOT\n    a\n      b\n    EOT\n",
           true,
           {{"h", "a\n  b\n"}}},
          {"the last of a repeated key wins", "k = 1\nK = 2\n", true, {{"k", "2"}}},
          {"a bare word value fails", "k = v\n", false, {}, "line 1, column 6: expected a value"},
          {"a missing value fails", "k =\n", false, {}, "line 2, column 1: expected a value"},
          {"an unclosed block fails", "b {\n k = 1\n", false, {}, "line 3, column 1: no closing \"}\""},
          {"a stray closing brace fails", "k = 1\n}\n", false, {}, "line 2, column 1: expected a name"},
          {"an unterminated string fails", "k = \"abc\n", false, {}, "line 1, column 9: a line break in a string"},
          {"an unterminated comment fails", "k = 1 /* open", false, {}, "line 1, column 7: unclosed comment"},
          {"an unterminated heredoc fails",
           "h = <<EOF\ntext\n",
           false,
           {},
           "line 3, column 1: no closing heredoc mark"},
          {"an unclosed list fails", "l = [1, 2\n", false, {}, "line 2, column 1: expected \",\" or \"]\""},
          {"a bad escape fails", "k = \"\\q\"\n", false, {}, "line 1, column 8: unknown escape"},
          {"a number glued to a word fails", "k = 12ab\n", false, {}, "line 1, column 7: malformed number"},
          {"hex literals up to 64 bits",
           "h = 0xFFFFFFFFFFFFFFFF\nn = -0x1f\nz = -0x0\na = 0xA\nb = 0XaB\n",
           true,
           {{"h", "18446744073709551615"}, {"n", "-31"}, {"z", "0"}, {"a", "10"}, {"b", "171"}}},
          {"a hex literal wider than 64 bits fails",
           "h = 0x10000000000000000\n",
           false,
           {},
           "line 1, column 24: malformed number"},
      });
}

// The position in front of the message depends on where the bound is met, so only its ending is
// compared.
TEST(HclTest, DeepNestingFailsWithoutRecursingFar) {
  std::string lists = "k = " + std::string(100000, '[');
  EXPECT_THAT(cfg::ParseHcl(lists).error(), EndsWith(": nested too deep"));
  std::string blocks;
  // None of these blocks is closed, so the depth has to be noticed on the way in and not at the
  // end of the input.
  for (int i = 0; i < 100000; ++i) blocks += "a {";
  EXPECT_THAT(cfg::ParseHcl(blocks).error(), EndsWith(": nested too deep"));
  // Each label nests one table further, as svc.web.main does above, so a single pair of braces can
  // still be too deep.
  std::string labels = "a";
  for (int i = 0; i < 100000; ++i) labels += " b";
  EXPECT_THAT(cfg::ParseHcl(labels + " {}").error(), EndsWith(": nested too deep"));
}

}  // namespace
