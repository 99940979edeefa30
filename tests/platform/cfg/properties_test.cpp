#include <gtest/gtest.h>

#include "cfg/formats.hpp"
#include "parse_cases.hpp"

namespace {

using cfg_test::CheckCases;

// Looking up "#" and "!" shows that comment lines did not become keys. In a continuation the blank
// before the backslash stays and those opening the next line go, hence "one twothree". Two
// backslashes are one literal backslash, so the line ends there. The surrogates D83D and DE00 join
// as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, written as four UTF-8 bytes.
TEST(PropertiesTest, Grammar) {
  CheckCases(
      cfg::ParseProperties,
      {
          {"empty", "", true, {}},
          {"the three separators",
           "a=1\nb: 2\nc 3\nd = 4\ne\t:\t5\n",
           true,
           {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}}},
          {"comments and blank lines",
           "# x=1\n  ! y=2\n\n\tz=3\n",
           true,
           {{"x", ""}, {"y", ""}, {"#", ""}, {"!", ""}, {"z", "3"}}},
          {"a comment line ending in a backslash does not continue",
           "# one \\\nk=1\n! two \\\nm=2\n",
           true,
           {{"k", "1"}, {"m", "2"}, {"#", ""}, {"!", ""}}},
          {"dotted keys stay flat and are lower-cased", "Hosts.Dir=a\n", true, {{"hosts.dir", "a"}}},
          {"a key alone has an empty value", "lonely\n", true, {{"lonely", ""}}},
          {"continuation lines lose their leading blanks",
           "k = one \\\n    two\\\n  three\n",
           true,
           {{"k", "one twothree"}}},
          {"an even number of backslashes does not continue", "k=a\\\\\nnext=b\n", true, {{"k", "a\\"}, {"next", "b"}}},
          {"escapes",
           "k=\\t\\n\\r\\f\\=\\:\\#\\q\nu=\\u00e9\\u20AC\n",
           true,
           {{"k", "\t\n\r\f=:#q"}, {"u", "\xC3\xA9\xE2\x82\xAC"}}},
          {"surrogate pairs join; a lone one is U+FFFD",
           "p=\\uD83D\\uDE00\nl=\\uD800x\n",
           true,
           {{"p", "\xF0\x9F\x98\x80"}, {"l", "\xEF\xBF\xBDx"}}},
          {"escaped separators belong to the key", "a\\=b\\ c=d\n", true, {{"a=b c", "d"}}},
          {"CR and CRLF line ends", "a=1\rb=2\r\nc=3", true, {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
          {"the last of a repeated key wins", "k=1\nK=2\n", true, {{"k", "2"}}},
          {"a trailing continuation at the end of input", "k=v\\", true, {{"k", "v"}}},
          {"a short \\u escape fails", "k=\\u12\n", false, {}, "line 1: malformed \\u escape"},
          {"a non-hex \\u escape fails", "k=\\uZZZZ\n", false, {}, "line 1: malformed \\u escape"},
      });
}

}  // namespace
