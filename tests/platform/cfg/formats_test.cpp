// The formats read through libraries (JSON, TOML, YAML): what reaches the key
// table, how values become text, and which files fail.

#include "cfg/formats.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "parse_cases.hpp"

namespace {

using cfg_test::CheckCases;

// An expected empty text, as for the null, the list and the object itself, says that a lookup of
// that key yields nothing; it is o.x that shows the object was walked. Numbers are written from
// their value and not their spelling, so 5.0 becomes "5" and 1e3 becomes "1000". A case that fails
// must list no keys, because CheckCases looks them up in the table even when there is none.
TEST(JsonFormatTest, Values) {
  CheckCases(cfg::ParseJson,
             {
                 {"values as text",
                  R"({"s":"a/b","i":5432,"f":5.0,"g":1.5,"e":1e3,"t":true,"n":null,"l":[1],"o":{"X":1}})",
                  true,
                  {{"s", "a/b"},
                   {"i", "5432"},
                   {"f", "5"},
                   {"g", "1.5"},
                   {"e", "1000"},
                   {"t", "true"},
                   {"n", ""},
                   {"l", ""},
                   {"o", ""},
                   {"o.x", "1"}}},
                 {"mixed-case keys meet; the last one wins",
                  R"({"HOSTS_DIR":"a","hosts_dir":"b"})",
                  true,
                  {{"hosts_dir", "b"}}},
                 {"empty object", "{}", true, {}},
                 {"an array at the top fails", "[1]", false, {}, "the top level is not an object"},
                 {"a scalar at the top fails", "\"x\"", false, {}, "the top level is not an object"},
                 {"empty input fails", "", false, {}, "invalid JSON"},
                 {"broken JSON fails", R"({"a":)", false, {}, "invalid JSON"},
             });
}

// An inline table holding a list of `count` fractions and then a dotted key,
// "t = { l = [0.5, 1.5, ...], k.x = 1 }": the dots of values apart do not
// add up to a deep key.
std::string WideInlineTable(int count) {
  // For a count of 3 the list reads [0.5, 1.5, 2.5]. With 600 the line holds over 600 dots, while
  // its deepest key, t.k.x, has three parts.
  std::string out = "t = { l = [";
  for (int i = 0; i < count; ++i) out += (i > 0 ? ", " : "") + std::to_string(i) + ".5";
  return out + "], k.x = 1 }\n";
}

// `name` and `dots` more of it, joined by ".": a key `dots` + 1 tables deep.
std::string Dotted(const std::string& name, int dots) {
  // Dotted("x", 2) is "x.x.x". With 300 dots a key still parses, so a test can put two such keys
  // on neighbouring lines and show that their depths are not summed.
  std::string out = name;
  for (int i = 0; i < dots; ++i) out += "." + name;
  return out;
}

// `count` lines "t<i> = { a = 1 }": each table closes before the next opens.
std::string InlineTablesInARow(int count) {
  // The number in each name keeps the keys distinct, since TOML rejects a repeated one. A count of
  // 300 ends with t299, and finding its value shows that the whole document was read.
  std::string out;
  for (int i = 0; i < count; ++i) out += "t" + std::to_string(i) + " = { a = 1 }\n";
  return out;
}

// The two pairs differing in case guard the order of the walk. "B" sorts before "b", so visiting
// keys in byte order would leave b at 1 instead of 2; the pair A, a has file order and byte order
// agreeing. Dates, like lists, have no text. In the failures, column 5 of the duplicate is its
// value and column 6 of "just words" is the start of the second word.
TEST(TomlFormatTest, Values) {
  CheckCases(cfg::ParseToml,
             {
                 {"values as text",
                  "s = 'a/b'\ni = 0x10\nf = 5.0\ng = 1.5\nt = false\nd = 1979-05-27\nl = [1]\n[Tbl]\nK = 1\n",
                  true,
                  {{"s", "a/b"},
                   {"i", "16"},
                   {"f", "5"},
                   {"g", "1.5"},
                   {"t", "false"},
                   {"d", ""},
                   {"l", ""},
                   {"tbl", ""},
                   {"tbl.k", "1"}}},
                 {"keys differing in case: the later in the file wins",
                  "b = 1\nB = 2\nA = 3\na = 4\n",
                  true,
                  {{"b", "2"}, {"a", "4"}}},
                 {"dotted keys after commas in an inline table",
                  "t = { a.b = 1, c.d.e = 'x', f = { g.h = 2 } }\n",
                  true,
                  {{"t.a.b", "1"}, {"t.c.d.e", "x"}, {"t.f.g.h", "2"}}},
                 {"the dots of values apart count apart", WideInlineTable(600), true, {{"t.l", ""}, {"t.k.x", "1"}}},
                 {"a deep key's line does not deepen the header after it",
                  Dotted("x", 300) + " = 1\n[" + Dotted("y", 300) + "]\nz = 2\n",
                  true,
                  {{Dotted("x", 300), "1"}, {Dotted("y", 300) + ".z", "2"}}},
                 {"brackets in a comment, even on the first line, open nothing",
                  "#" + std::string(600, '[') + "\nk = 1 # " + std::string(600, '{') + "\n",
                  true,
                  {{"k", "1"}}},
                 {"inline tables one after another do not add up", InlineTablesInARow(300), true, {{"t299.a", "1"}}},
                 {"empty document", "", true, {}},
                 {"a duplicate key fails", "a = 1\na = 2\n", false, {}, "line 2, column 5: "},
                 {"bare words fail", "just words\n", false, {}, "line 1, column 6: "},
                 {"invalid UTF-8 fails", "a = \"\xff\"\n", false, {}, "line 1, column 5: "},
             });
}

// The plain words follow the YAML 1.2 core schema, so yes and on are text and 007 is decimal 7,
// while 0o17 is 1*8 + 7 = 15. A spelling outside the schema stays text too: 1_000, 0x without
// digits, 0XA with a capital X. The twenty nines exceed 64 bits and go through a double, which
// rounds them to 1 followed by 20 zeros.
TEST(YamlFormatTest, CoreSchemaScalars) {
  CheckCases(cfg::ParseYaml,
             {
                 {"numbers and switches resolve, other words stay text",
                  "a: 1.50\nb: 0x10\nc: true\nd: yes\ne: on\nf: 007\ng: 0o17\nh: -5\ni: 1e3\nj: .5\nk: FALSE\n"
                  "l: ~\nm: 1_000\nn: 0x\no: 99999999999999999999\np: 0xA\nq: 0xFf\nr: 0XA\ns: 0o10\n"
                  "t: -1.50\nu: +.50\n",
                  true,
                  {{"a", "1.5"},   {"b", "16"},  {"c", "true"},  {"d", "yes"},  {"e", "on"},
                   {"f", "7"},     {"g", "15"},  {"h", "-5"},    {"i", "1000"}, {"j", "0.5"},
                   {"k", "false"}, {"l", ""},    {"m", "1_000"}, {"n", "0x"},   {"o", "100000000000000000000"},
                   {"p", "10"},    {"q", "255"}, {"r", "0XA"},   {"s", "8"},    {"t", "-1.5"},
                   {"u", "0.5"}}},
                 {"quoted scalars stay as written", "a: '1.50'\nb: \"true\"\n", true, {{"a", "1.50"}, {"b", "true"}}},
                 {"keys lower-cased, nested maps too; lists empty",
                  "HOSTS_DIR: a\nOuter:\n  Inner: b\nl: [1, 2]\n",
                  true,
                  {{"hosts_dir", "a"}, {"outer", ""}, {"outer.inner", "b"}, {"l", ""}}},
                 {"a repeated key takes its last value", "a: 1\na: 2\n", true, {{"a", "2"}}},
                 {"empty file", "", true, {}},
                 {"comments only", "# nothing\n", true, {}},
                 {"a list at the top fails", "- a\n- b\n", false, {}, "the top level is not a mapping"},
                 {"a scalar at the top fails", "just text\n", false, {}, "the top level is not a mapping"},
                 {"broken flow fails", "a: [1, 2\n", false, {}, "line 2, column 1: "},
             });
}

// Each input here would cost stack or memory out of proportion to its meaning if it were parsed
// without a bound. Where a message is compared, it shows that the bound stopped the input and not
// some later syntax error.
TEST(FormatsTest, BadInputNeverCrashes) {
  const std::string deep_json = std::string(600, '{');
  std::string deep_objects;
  // Every brace opened here is closed below around the innermost 1, so the text is valid JSON and
  // depth alone can make it fail. The bare run of 600 braces above is malformed already at its
  // second one.
  for (int i = 0; i < 600; ++i) deep_objects += "{\"a\":";
  deep_objects += "1" + std::string(600, '}');
  EXPECT_FALSE(cfg::ParseJson(deep_json));
  // Deeper than the key table takes.
  EXPECT_EQ(cfg::ParseJson(deep_objects).error(), "objects nested too deep");
  EXPECT_FALSE(cfg::ParseYaml(std::string(100000, '[')));
  // Open brackets of arrays count towards the same bound as tables. The brackets are never closed
  // either, yet the depth is what gets reported.
  EXPECT_EQ(cfg::ParseToml("a = " + std::string(100000, '[')).error(), "tables nested too deep");
  // toml++ recurses as deep as dotted keys and headers go: a million parts
  // overflow the stack of an optimised build without the bound.
  std::string dotted = "a";
  for (int i = 0; i < 1000000; ++i) dotted += ".a";
  EXPECT_EQ(cfg::ParseToml(dotted + " = 1\n").error(), "tables nested too deep");
  EXPECT_EQ(cfg::ParseToml("[" + dotted + "]\n").error(), "tables nested too deep");
  // No key here has more than four parts, but each brace opens a table below the last one, so the
  // depth reaches about 250 * 4 = 1000. The check has to add the parts of a key to the tables
  // already open around it.
  std::string inline_dotted;
  for (int i = 0; i < 250; ++i) inline_dotted += "a.a.a.a = {";
  EXPECT_EQ(cfg::ParseToml("t = {" + inline_dotted).error(), "tables nested too deep");
  // The same million dots are harmless inside a string or a comment, and the dots of fractions do
  // not count either. This keeps the bound from refusing files merely for holding long text.
  EXPECT_TRUE(cfg::ParseToml("s = '" + dotted + "'\n# " + dotted + "\nf = [1.5, 2.5]\n[x.y]\nz.w = 1\n"));
  // A non-ASCII letter where a blank could stand once led toml++ into
  // unreachable code.
  EXPECT_FALSE(cfg::ParseToml("hosts_dir =\xD0\x88sh\n"));
  // Here the non-ASCII bytes follow a finished value instead of standing before one.
  EXPECT_FALSE(cfg::ParseToml("a = 1\xE3\x80\x81\n"));

  // Aliases that double a mapping at each step would expand to 2^40 entries.
  std::string laughs = "a0: &a0 {x: 1, y: 1}\n";
  // Step 1 writes "a1: &a1 {x: *a0, y: *a0}". Each line takes less than 30 bytes but doubles what
  // the previous one expands to, so the file stays near a kilobyte.
  for (int i = 1; i <= 40; ++i) {
    laughs += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " {x: *a" + std::to_string(i - 1) + ", y: *a" +
              std::to_string(i - 1) + "}\n";
  }
  EXPECT_EQ(cfg::ParseYaml(laughs).error(), "aliases expand to more entries than the file has bytes");

  // Binary bytes are a valid file in no format but properties, where a line
  // without a separator is a key with an empty value.
  const std::string binary("\x00\xff\xfe\x01{[\"", 7);
  // Going through kFormats brings a format added there under this check by itself; it is then
  // expected to refuse these bytes unless its extension is listed below.
  for (const cfg::Format& format : cfg::kFormats) {
    const std::string_view ext = format.extension;
    SCOPED_TRACE(std::string(ext));
    const sys::Result<cfg::Table> table = cfg::ParseByExtension(ext, binary);
    const bool properties = ext == "properties" || ext == "props" || ext == "prop";
    // This must be an ASSERT, as the lines after it use the table, which exists only when parsing
    // worked. The size is asserted for the same reason before begin() is read.
    ASSERT_EQ(table.ok(), properties);
    if (properties) {
      ASSERT_EQ(table->size(), 1u);
      EXPECT_EQ(table->begin()->first, binary);
      EXPECT_EQ(table->begin()->second.text, "");
    }
  }
  // Extensions are matched with letter case, and the message quotes the one given, even an empty
  // one.
  EXPECT_EQ(cfg::ParseByExtension("YAML", "a: 1\n").error(), "unsupported extension \"YAML\"");
  EXPECT_EQ(cfg::ParseByExtension("", "a: 1\n").error(), "unsupported extension \"\"");
}

}  // namespace
