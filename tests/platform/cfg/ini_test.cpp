/*
 * Checks how ParseIni builds "section.key" names in lower case, and which lines it refuses. A key
 * outside a section is stored under "default.", so its bare name finds nothing. Failures carry a
 * line number but no column.
 */
#include <gtest/gtest.h>

#include "cfg/formats.hpp"
#include "parse_cases.hpp"

namespace {

using cfg_test::CheckCases;

// A comment mark counts after a blank and outside quotes: "a#b ; note" leaves a#b, and the quoted
// "x ; y" stays whole. The value of 100000 characters shows that a line is not cut at some buffer
// size. A byte order mark must be skipped first, or the comment behind it would not be recognised.
TEST(IniTest, Grammar) {
  CheckCases(
      cfg::ParseIni,
      {
          {"empty", "", true, {}},
          {"keys before any section go under DEFAULT, never at the top",
           "hosts_dir = .vrek/hosts\n",
           true,
           {{"hosts_dir", ""}, {"default.hosts_dir", ".vrek/hosts"}}},
          {"sections, colon separator, case folded",
           "[Paths]\nHosts_Dir: a\n[other]\nx=1\n",
           true,
           {{"paths.hosts_dir", "a"}, {"other.x", "1"}}},
          {"comments, blank lines, CRLF and a BOM",
           "\xEF\xBB\xBF; one\r\n# two\r\n\r\n[s] ; note\r\nk = v\r\n",
           true,
           {{"s.k", "v"}}},
          {"inline comment after a blank; a # inside a word stays",
           "k = a#b ; note\nq = \"x ; y\" # c\n",
           true,
           {{"default.k", "a#b"}, {"default.q", "x ; y"}}},
          {"the last of a repeated key wins", "[s]\nk=1\nK=2\n", true, {{"s.k", "2"}}},
          {"empty value", "k =\n", true, {{"default.k", ""}}},
          {"a long line", "k=" + std::string(100000, 'x') + "\n", true, {{"default.k", std::string(100000, 'x')}}},
          {"a line without separator fails", "[s]\njust words\n", false, {}, "line 2: expected key = value"},
          {"an unclosed section fails", "[s\nk=v\n", false, {}, "line 1: no closing \"]\""},
          {"an empty section name fails", "[]\nk=v\n", false, {}, "line 1: a section without a name"},
          {"text after a section fails", "[s] x\n", false, {}, "line 1: text after \"]\""},
          {"an empty key fails", "=v\n", false, {}, "line 1: a value without a key"},
      });
}

}  // namespace
