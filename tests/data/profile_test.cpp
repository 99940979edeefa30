/*
 * Pins the exact text EncodeProfile writes and what DecodeProfile accepts back. The writer tests
 * compare whole documents, the round trip feeds the writer's output to the reader, and a table of
 * hand-edited documents drives the reader alone. DecodeProfile fills a record the caller already
 * holds, so most tests start from old values to tell a field that was set from one left alone.
 */
#include "data/profile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using data::DecodeProfile;
using data::EncodeProfile;
using data::HostDetails;

const std::string kFffd = "\xEF\xBF\xBD";

TEST(ProfileWriterTest, EmptyProfileIsTheSeventyTwoByteDocument) {
  const std::string document = EncodeProfile(HostDetails{});
  EXPECT_EQ(document,
            "{\n"
            " \"secret\": \"\",\n"
            " \"hostname\": \"\",\n"
            " \"databaseName\": \"\",\n"
            " \"username\": \"\"\n"
            "}");
  EXPECT_EQ(document.size(), 72u);
}

TEST(ProfileWriterTest, WritesFieldsInRecordOrderWithTheirEscapes) {
  HostDetails c{"p<a>&s\"s\\", "db1.example:5432/x", "sales\n\t", "ann\xE2\x80\xA8\xFF"};
  EXPECT_EQ(EncodeProfile(c),
            "{\n"
            " \"secret\": \"p\\u003ca\\u003e\\u0026s\\\"s\\\\\",\n"
            " \"hostname\": \"db1.example:5432/x\",\n"
            " \"databaseName\": \"sales\\n\\t\",\n"
            " \"username\": \"ann\\u2028\\ufffd\"\n"
            "}");
}

TEST(ProfileRoundTripTest, TrickyValuesReadBackAsWritten) {
  // The length 13 in the control-character value covers its 12 characters plus the literal's own
  // terminating NUL, so that value has one NUL inside and another at its end.
  const std::vector<std::string> values = {
      "",
      "\"quoted\"",
      "back\\slash\\\\",
      std::string("ctl\0\x01\x1f\x7f\r\n\t\b\f", 13),
      "<script>&amp;</script>",
      "line\xE2\x80\xA8sep\xE2\x80\xA9para",
      "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xCA\x9E",
      "/slashes//",
      std::string(100000, 'x'),
  };
  for (const std::string& v : values) {
    // The fields are built differently from v, so for a non-empty v a value stored under the wrong
    // key is noticed.
    const HostDetails c{v, v + "h", "d" + v, v + v};
    // Starting from "old" proves that an empty string in the document overwrites the field.
    HostDetails back{"old", "old", "old", "old"};
    ASSERT_TRUE(DecodeProfile(EncodeProfile(c), &back));
    EXPECT_EQ(back, c) << "value: " << v.substr(0, 40);
  }

  // Bytes that are not UTF-8 come back as one U+FFFD each.
  HostDetails bad{
      "a\xFF"
      "b",
      "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80"};
  HostDetails back;
  ASSERT_TRUE(DecodeProfile(EncodeProfile(bad), &back));
  // The bad fields are a stray byte, a cut-off sequence, an overlong form and an encoded
  // surrogate. The surrogate's three bytes give three replacements, not one for the whole
  // sequence.
  EXPECT_EQ(back, (HostDetails{"a" + kFffd + "b", kFffd + kFffd, kFffd + kFffd, kFffd + kFffd + kFffd}));
}

TEST(ProfileReaderTest, HandEditedDocuments) {
  const HostDetails kOld{"old-secret", "old-host", "old-db", "old-user"};
  struct Case {
    const char* what;
    std::string content;
    HostDetails expected;  // starting from kOld
    // False means the document is refused, and then the record must be untouched even if good
    // members came before the error. Valid JSON that is not an object still counts as valid and
    // changes nothing.
    bool valid = true;
  };
  // Key matching folds U+017F to s, so both spellings of "secret" in that row hit the same field
  // and the later "s2" wins. For nesting, the outer object is a level too: 9999 brackets make
  // 10000 levels and pass, while 10001 make 10002 and fail.
  const std::vector<Case> cases = {
      {"keys reordered, extra keys",
       R"({"username":"u","port":5432,"hostname":"h","x":{"secret":"no"},"secret":"s","databaseName":"d"})",
       {"s", "h", "d", "u"}},
      {"compact, one line", R"({"secret":"s","hostname":"h","databaseName":"d","username":"u"})", {"s", "h", "d", "u"}},
      {"case-folded keys", R"({"SECRET":"s","Hostname":"h","DATABASENAME":"d","UserName":"u"})", {"s", "h", "d", "u"}},
      {"escaped key", R"({"\u0048ostname":"h","\u0073ecret":"s"})", {"s", "h", "old-db", "old-user"}},
      {"long s and kelvin sign fold",
       "{\"\xC5\xBF"
       "ecret\":\"s\",\"\\u017fECRET\":\"s2\",\"databa\\u017fename\":\"d\"}",
       {"s2", "old-host", "d", "old-user"}},
      {"kelvin sign folds to k", "{\"\xE2\x84\xAA\":\"x\",\"hostname\\u212a\":\"y\"}", kOld},
      {"other non-ASCII never folds to a key", "{\"hostn\xC3\xA1me\":\"x\",\"\xC4\xB0\":\"y\",\"s\\u0130cret\":\"z\"}",
       kOld},
      {"key with a NUL is another key", R"({"hostname\u0000":"x"})", kOld},
      {"duplicates: last string wins",
       R"({"hostname":"first","Hostname":"second","hostname":5})",
       {"old-secret", "second", "old-db", "old-user"}},
      {"number for hostname",
       R"({"secret":"s","hostname":5,"databaseName":"d","username":"u"})",
       {"s", "old-host", "d", "u"}},
      {"non-string kinds leave fields", R"({"secret":null,"hostname":true,"databaseName":[],"username":{}})", kOld},
      {"escapes decoded",
       R"({"secret":"a\u003cb\ud800c\n"})",
       {"a<b" + kFffd + "c\n", "old-host", "old-db", "old-user"}},
      {"invalid UTF-8 in a value", "{\"secret\":\"x\xFFy\"}", {"x" + kFffd + "y", "old-host", "old-db", "old-user"}},
      {"white space around", " \r\n\t{\"secret\":\"s\"}\n\n ", {"s", "old-host", "old-db", "old-user"}},
      {"empty object", "{}", kOld},
      {"null", "null", kOld},
      {"top-level array", R"([{"secret":"s"}])", kOld},
      {"top-level string", R"("secret")", kOld},
      {"empty file", "", kOld, false},
      {"byte-order mark", "\xEF\xBB\xBF{\"secret\":\"s\"}", kOld, false},
      {"trailing garbage", "{\"secret\":\"s\"}x", kOld, false},
      {"second value", "{\"secret\":\"s\"}{}", kOld, false},
      {"syntax error after a good member", R"({"secret":"s","hostname":})", kOld, false},
      {"trailing comma", R"({"secret":"s",})", kOld, false},
      {"raw line feed in a string", "{\"secret\":\"a\nb\"}", kOld, false},
      {"too deep", "{\"secret\":\"s\",\"x\":" + std::string(10001, '[') + std::string(10001, ']') + "}", kOld, false},
      {"deep but allowed",
       "{\"secret\":\"s\",\"x\":" + std::string(9999, '[') + std::string(9999, ']') + "}",
       {"s", "old-host", "old-db", "old-user"}},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps one document's fields from leaking into the next.
    HostDetails p = kOld;
    EXPECT_EQ(DecodeProfile(c.content, &p), c.valid) << c.what;
    EXPECT_EQ(p, c.expected) << c.what;
  }
}

}  // namespace
