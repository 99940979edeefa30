/*
 * Checks the JSON parser from the text it accepts to the tree it builds, and then how that tree is
 * copied, assigned and destroyed. Tables of raw inputs fix the grammar and the decoding of
 * strings, while Written turns a tree back into text so that whole trees can be compared as one
 * string. Numbers are checked twice, as the text kept in the tree and as the values that Number
 * and Integer give. The nesting test does its work on a thread with a small stack, so a step that
 * recursed once per level would overflow there.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace {

// Nested(2, "1") gives [[1]]. With no inner text the innermost array is empty, so Nested(2) gives
// [[]] and the depth still equals the number of brackets.
std::string Nested(std::size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(JsonParseTest, AcceptsExactlyOneValueWithSpaceAroundIt) {
  struct Case {
    // A std::string and not a C string, because one row holds a NUL byte inside its quotes and
    // passes the length 12 to keep the bytes after it.
    std::string input;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"{}", true},
      {" \t\r\n[1, -0.5e+3, true, false, null, \"x\", {}] \n", true},
      {"\"top-level string\"", true},
      {"0", true},
      {"-0", true},
      {"1E5", true},
      {"1e400", true},  // valid text, however large its value
      {"", false},
      {"   ", false},
      {"\xEF\xBB\xBF{}", false},  // a byte-order mark is not white space
      {"{} x", false},
      {"{}{}", false},
      {"1 2", false},
      {"\f{}", false},  // form feed is not JSON white space
      {"{}\v", false},
      {"[1,]", false},
      {"[,1]", false},
      {"{\"a\":1,}", false},
      {"{\"a\" 1}", false},
      {"{a:1}", false},
      {"{'a':1}", false},
      {"[1 2]", false},
      {"[", false},
      {"]", false},
      {"{\"a\":}", false},
      {"01", false},
      {"+1", false},
      {".5", false},
      {"1.", false},
      {"1e", false},
      {"1e+", false},
      {"-", false},
      {"--1", false},
      {"0x10", false},
      {"NaN", false},
      {"Infinity", false},
      {"tru", false},
      {"truex", false},
      {"nul", false},
      {"True", false},
      {"\"unterminated", false},
      {"\"tab\tinside\"", false},  // raw control characters are not allowed
      {"\"nl\ninside\"", false},
      {std::string("\"nul\0inside\"", 12), false},
      {"\"\\x\"", false},
      {"\"\\u12\"", false},
      {"\"\\u12G4\"", false},
      {"\"\\", false},
      {"\"\x7F\"", true},  // DEL is not a control character for JSON
  };
  for (const Case& c : cases) {
    // Only acceptance is compared here. That is why 1e400 can count as valid, although no double
    // can hold it; its conversion is tested further down.
    EXPECT_EQ(json::Parse(c.input).has_value(), c.valid) << "input: " << c.input;
  }
}

TEST(JsonParseTest, BuildsTheTreeWithMembersInOrderAndDuplicatesKept) {
  auto value = json::Parse(R"({"b": [1, "two", null], "a": {"x": true}, "b": false})");
  ASSERT_TRUE(value);
  ASSERT_EQ(value->kind, json::Kind::Object);
  // Both "b" members count, so a lookup by name has to choose between them; the tree itself only
  // promises the order of the text.
  ASSERT_EQ(value->members.size(), 3u);
  EXPECT_EQ(value->members[0].first, "b");
  EXPECT_EQ(value->members[1].first, "a");
  EXPECT_EQ(value->members[2].first, "b");

  const json::Value& list = value->members[0].second;
  ASSERT_EQ(list.kind, json::Kind::Array);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].kind, json::Kind::Number);
  EXPECT_EQ(list.items[1].text, "two");
  EXPECT_EQ(list.items[2].kind, json::Kind::Null);

  const json::Value& inner = value->members[1].second;
  ASSERT_EQ(inner.members.size(), 1u);
  EXPECT_EQ(inner.members[0].first, "x");
  EXPECT_TRUE(inner.members[0].second.boolean);
  EXPECT_EQ(value->members[2].second.kind, json::Kind::Bool);
  EXPECT_FALSE(value->members[2].second.boolean);

  // Empty containers have nothing in items or members, so kind alone tells {} from [].
  auto empty = json::Parse("[{}, []]");
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->items.size(), 2u);
  EXPECT_EQ(empty->items[0].kind, json::Kind::Object);
  EXPECT_EQ(empty->items[1].kind, json::Kind::Array);
}

TEST(JsonParseTest, DecodesStringsAndReplacesWhatIsNotText) {
  struct Case {
    std::string input;     // the JSON string's body, between its quotes
    std::string expected;  // the decoded text
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<Case> cases = {
      {R"(\"\\\/\b\f\n\r\t)", "\"\\/\b\f\n\r\t"},
      {R"(plain\ntext\u0041\\end)", "plain\ntextA\\end"},  // plain runs between escapes
      {R"(\u0041\u00e9\u20AC)", "A\xC3\xA9\xE2\x82\xAC"},
      {R"(\u0000)", std::string(1, '\0')},
      {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},  // a surrogate pair
      {R"(\ud800)", fffd},                      // lone high
      {R"(\udc00)", fffd},                      // lone low
      {R"(\ud800x)", fffd + "x"},
      {R"(\ud800\u0041)", fffd + "A"},  // high then no low
      {R"(\ud800\ud800\udc00)", fffd + "\xF0\x90\x80\x80"},
      {R"(\udc00\ud800)", fffd + fffd},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a" + fffd + "b"},
      {"\xE2\x82", fffd + fffd},                        // truncated: one per byte
      {"\xED\xA0\x80", fffd + fffd + fffd},             // an encoded surrogate
      {"\xC0\xAF", fffd + fffd},                        // overlong
      {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80", fffd},                                   // a stray continuation byte
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},         // U+10FFFF is fine
  };
  for (const Case& c : cases) {
    // The body goes between the quotes untouched, so the escapes in the raw literals reach the
    // parser as backslashes and are not decoded by the compiler.
    auto value = json::Parse("\"" + c.input + "\"");
    ASSERT_TRUE(value) << "input: " << c.input;
    EXPECT_EQ(value->kind, json::Kind::String);
    EXPECT_EQ(value->text, c.expected) << "input: " << c.input;
    // Keys are decoded the same way.
    auto object = json::Parse("{\"" + c.input + "\": 1}");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->members.at(0).first, c.expected) << "key: " << c.input;
  }
}

TEST(JsonParseTest, KeepsNumbersAsWrittenAndConvertsThem) {
  auto value = json::Parse("[1.50, -0, 1e400, -1e400, 1e-400, 42, -9223372036854775808, 9223372036854775808, 2E3]");
  ASSERT_TRUE(value);
  const auto& n = value->items;
  EXPECT_EQ(n[0].text, "1.50");
  EXPECT_EQ(*n[0].Number(), 1.5);
  // A fraction yields no integer at all; it is not rounded or cut to 1.
  EXPECT_FALSE(n[0].Integer());
  EXPECT_EQ(n[1].text, "-0");
  // The sign survives in the text but not in the integer, as integers have no negative zero.
  EXPECT_EQ(n[1].Integer(), 0);
  // Too large a magnitude becomes an infinity with the sign of the text, and too small a one,
  // 1e-400 below, becomes zero. Neither case leaves Number empty.
  EXPECT_TRUE(std::isinf(*n[2].Number()) && *n[2].Number() > 0);
  EXPECT_TRUE(std::isinf(*n[3].Number()) && *n[3].Number() < 0);
  EXPECT_EQ(*n[4].Number(), 0.0);
  EXPECT_EQ(n[5].Integer(), 42);
  EXPECT_EQ(n[6].Integer(), INT64_MIN);
  EXPECT_FALSE(n[7].Integer());  // does not fit
  // This is 2 to the power 63, one more than INT64_MAX but exact as a double, so plain equality
  // holds.
  EXPECT_EQ(*n[7].Number(), 9223372036854775808.0);
  EXPECT_EQ(n[8].text, "2E3");
  EXPECT_EQ(*n[8].Number(), 2000.0);
  // Number on a string still holds a value, 0.0, even though the text is a digit. Callers have to
  // look at kind to tell this from a real zero.
  EXPECT_EQ(*json::Parse("\"5\"")->Number(), 0.0);  // not a number
}

// `value` written back as compact JSON text, strings unescaped: enough to see
// that two trees hold the same kinds, names and values in the same order.
std::string Written(const json::Value& value) {
  switch (value.kind) {
    case json::Kind::Null: return "null";
    case json::Kind::Bool: return value.boolean ? "true" : "false";
    case json::Kind::Number: return value.text;
    case json::Kind::String: return "\"" + value.text + "\"";
    case json::Kind::Array: {
      std::string out = "[";
      // A size above 1 means that something follows the opening bracket, so the comma goes before
      // each item but the first.
      for (const json::Value& item : value.items) out += (out.size() > 1 ? "," : "") + Written(item);
      return out + "]";
    }
    case json::Kind::Object: {
      std::string out = "{";
      for (const auto& [name, member] : value.members) {
        out += (out.size() > 1 ? "," : "") + ("\"" + name + "\":") + Written(member);
      }
      return out + "}";
    }
  }
  // Reached only if kind is none of the cases above; the switch has no default.
  return "?";
}

TEST(JsonParseTest, ACopyKeepsEveryMemberAndItem) {
  const std::string text =
      R"({"s":"x","n":-1.5,"t":true,"f":false,"z":null,"o":{"k":"v","deep":{"a":[1,{"b":2}]}},"l":[{"c":"d"},[],{}],"s":"dup"})";
  const std::optional<json::Value> parsed = json::Parse(text);
  ASSERT_TRUE(parsed);
  // The text has no spaces and no escapes, which Written could not give back, so the comparison
  // can be exact. It also proves Written on the parsed tree before the copies rely on it.
  ASSERT_EQ(Written(*parsed), text);

  const json::Value copy(*parsed);
  EXPECT_EQ(Written(copy), text);

  json::Value assigned = *json::Parse(R"({"old":[1,2,3],"o":{"gone":true}})");
  assigned = *parsed;
  EXPECT_EQ(Written(assigned), text) << "assignment replaces what was there";
  const json::Value& same = assigned;
  // The reference names the same object, so this is a self-assignment: clearing the target before
  // reading the source would lose the tree.
  assigned = same;
  EXPECT_EQ(Written(assigned), text) << "assigned to itself";

  json::Value member_copy = parsed->members[5].second;
  // Member 5 is the object "o" and member 6 the array "l", so the assignment changes the kind as
  // well as the contents. Members left over from the object must not show.
  member_copy = parsed->members[6].second;
  EXPECT_EQ(Written(member_copy), R"([{"c":"d"},[],{}])");
  EXPECT_EQ(Written(*parsed), text) << "the original is untouched";
}

// Runs `body` on a thread with a small stack, where recursion as deep as the
// nesting limit would overflow.
void OnSmallStack(void (*body)()) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 256 KiB over ten thousand levels leaves about 26 bytes a level, too little for a call frame on
  // each.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* arg) -> void* {
                  // pthread_create passes a single void*, so the function pointer travels as that
                  // argument and is cast back to its exact type before the call.
                  reinterpret_cast<void (*)()>(arg)();
                  return nullptr;
                },
                reinterpret_cast<void*>(body)),
            0);
  // Waiting here keeps the body's checks inside the running test.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(JsonParseTest, NestingLimitIsTenThousandAndDeepTreesNeedNoStack) {
  // The lambda captures nothing, which is what lets it convert to the plain function pointer that
  // OnSmallStack takes.
  OnSmallStack([] {
    EXPECT_TRUE(json::Parse(Nested(json::kMaxContainerDepth)));
    EXPECT_FALSE(json::Parse(Nested(json::kMaxContainerDepth + 1)));
    EXPECT_FALSE(json::Parse(std::string(1000000, '[')));  // unclosed, far too deep

    std::string objects;
    for (std::size_t i = 0; i < json::kMaxContainerDepth; ++i) objects += "{\"k\":";
    objects += "1";
    objects += std::string(json::kMaxContainerDepth, '}');
    EXPECT_TRUE(json::Parse(objects));
    // Arrays and objects share one limit: the objects alone reach it, and a single array around
    // them goes one level over.
    EXPECT_FALSE(json::Parse("[" + objects + "]"));

    // Copying, assigning and destroying the deepest tree allowed.
    std::optional<json::Value> deep = json::Parse(Nested(json::kMaxContainerDepth, "\"leaf\""));
    ASSERT_TRUE(deep);
    json::Value copy = *deep;
    json::Value assigned;
    assigned = copy;
    const json::Value* node = &assigned;
    std::size_t depth = 0;
    // Walks down in a loop, as a recursive check would itself use up the small stack. Each array
    // holds one item, so the walk ends at the string "leaf" after counting every array.
    while (node->kind == json::Kind::Array) {
      ASSERT_EQ(node->items.size(), 1u);
      node = &node->items[0];
      ++depth;
    }
    EXPECT_EQ(depth, json::kMaxContainerDepth);
    EXPECT_EQ(node->text, "leaf");
    // Both trees are destroyed on this thread, and assigned follows when the lambda ends, so
    // destruction is held to the small stack too.
    copy = json::Value();
    deep.reset();
  });
}

}  // namespace
