/*
 * Runs cfg::ParseDotenv over a table of small documents through cfg_test::CheckCases, where a row
 * holds a title, the input, whether parsing succeeds, the expected keys and values and, for a
 * failure, the error text.
 */
#include <gtest/gtest.h>

#include "cfg/formats.hpp"
#include "parse_cases.hpp"

namespace {

using cfg_test::CheckCases;

// Names are expected in lower case, which is why K=1 followed by k=2 is one repeated key. In an
// unquoted value "#" starts a comment only after a blank: "v # trailing" gives "v", while "a#b"
// and "#s" are kept whole.
TEST(DotenvTest, Grammar) {
  // Lines and columns in the errors count from 1. An open quote is reported where it starts,
  // column 3 in K="open, and stray text at its first character, column 7 in K='a' b.
  CheckCases(cfg::ParseDotenv,
             {
                 {"empty", "", true, {}},
                 {"names, export, blanks around =",
                  "HOSTS_DIR=.vrek/hosts\nexport SCREEN_DIR = s\n  LOGS_DIR=l\n",
                  true,
                  {{"hosts_dir", ".vrek/hosts"}, {"screen_dir", "s"}, {"logs_dir", "l"}}},
                 {"blanks around = before a quoted value",
                  "D = \"v\"\nS = 'v'\nT\t=\t\"v\" # note\n",
                  true,
                  {{"d", "v"}, {"s", "v"}, {"t", "v"}}},
                 {"comments and blank lines",
                  "# a comment\n\n   \nK=v # trailing\nH=a#b\nS=#s\n",
                  true,
                  {{"k", "v"}, {"h", "a#b"}, {"s", "#s"}}},
                 {"single quotes keep everything", "K='a \\n # $X'\n", true, {{"k", "a \\n # $X"}}},
                 {"double quotes decode escapes", "K=\"a\\nb\\t\\\"c\\\\\" # note\n", true, {{"k", "a\nb\t\"c\\"}}},
                 {"quoted values may span lines", "K=\"one\ntwo\"\nN=1\n", true, {{"k", "one\ntwo"}, {"n", "1"}}},
                 {"no expansion", "A=1\nB=${A}\n", true, {{"b", "${A}"}}},
                 {"empty value", "K=\n", true, {{"k", ""}}},
                 {"CRLF line ends", "A=1\r\nB='2'\r\n", true, {{"a", "1"}, {"b", "2"}}},
                 {"the last of a repeated key wins", "K=1\nk=2\n", true, {{"k", "2"}}},
                 {"a line without = fails", "K=1\njust words\n", false, {}, "line 2, column 6: expected NAME=value"},
                 {"a bare name fails", "NAME\n", false, {}, "line 1, column 5: expected NAME=value"},
                 {"a colon separator fails", "K: v\n", false, {}, "line 1, column 2: expected NAME=value"},
                 {"an unterminated quote fails", "K=\"open\n", false, {}, "line 1, column 3: no closing quote"},
                 {"text after a closing quote fails",
                  "K='a' b\n",
                  false,
                  {},
                  "line 1, column 7: text after the closing quote"},
                 {"a missing name fails", "=v\n", false, {}, "line 1, column 1: expected NAME=value"},
             });
}

}  // namespace
