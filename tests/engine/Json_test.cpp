// The engine's JSON reader and writer: what content and state files rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/JsonRead.h"
#include "engine/core/JsonWrite.h"

namespace {

using eng::Json;

Json Read(const std::string& text) {
  Json j;
  eng::JsonError e;
  EXPECT_TRUE(eng::ReadJson(text, j, &e)) << text << ": " << e.Text();
  return j;
}

TEST(Json, ReadsEveryKindOfValue) {
  // A byte order mark, as some editors save, is allowed before the value.
  const Json j = Read("\xEF\xBB\xBF" R"({"n": null, "t": true, "f": false, "i": -12, "u": 18446744073709551615,
      "x": 2.5, "s": "a\"b", "l": [1, [], {}], "o": {"k": "v"}})");
  EXPECT_TRUE(j["n"].IsNull());
  EXPECT_TRUE(j["t"].IsBool() && j["t"].AsBool());
  EXPECT_TRUE(j["f"].IsBool() && !j["f"].AsBool());
  EXPECT_EQ(j["i"].type(), Json::Type::Integer);
  EXPECT_EQ(j["i"].AsInt64(), -12);
  EXPECT_EQ(j["u"].type(), Json::Type::Unsigned);
  EXPECT_EQ(j["u"].AsUint64(), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(j["x"].type(), Json::Type::Float);
  EXPECT_EQ(j["x"].AsDouble(), 2.5);
  EXPECT_EQ(j["s"].AsString(), "a\"b");
  ASSERT_TRUE(j["l"].IsArray());
  ASSERT_EQ(j["l"].size(), 3u);
  EXPECT_TRUE(j["l"][1].IsArray() && j["l"][1].empty());
  EXPECT_TRUE(j["l"][2].IsObject() && j["l"][2].empty());
  EXPECT_EQ(j["o"]["k"].AsString(), "v");
  // What is not there reads as null, and never as a crash.
  EXPECT_TRUE(j["missing"].IsNull());
  EXPECT_TRUE(j["l"][99].IsNull());
  EXPECT_TRUE(j["s"]["k"].IsNull());
  EXPECT_EQ(j.Find("missing"), nullptr);
}

TEST(Json, ObjectsAreOrderedByKeyAndARepeatedKeyKeepsItsLastValue) {
  const Json j = Read(R"({"b": 1, "a": 2, "c": 3, "a": 4, "B": 5})");
  std::string keys;
  for (const eng::JsonMember& m : j.Members()) keys += m.key + " ";
  EXPECT_EQ(keys, "B a b c ");
  EXPECT_EQ(j["a"].AsInt(), 4);
  // Many members in reverse order, each given twice: sorted over several merge passes, and
  // each keeps its second value.
  std::string text = "{";
  for (int round = 0; round < 2; ++round)
    for (int i = 299; i >= 0; --i) text += "\"k" + std::to_string(1000 + i) + "\": " + std::to_string(round * 1000 + i) + ",";
  text.back() = '}';
  const Json many = Read(text);
  ASSERT_EQ(many.size(), 300u);
  for (size_t i = 0; i < 300; ++i) {
    EXPECT_EQ(many.Members()[i].key, "k" + std::to_string(1000 + i));
    EXPECT_EQ(many.Members()[i].value.AsInt(), 1000 + int(i));
  }
  // Built in code, the same order.
  Json built;
  built["z"] = 1;
  built["m"] = 2;
  built["z"] = 3;
  EXPECT_EQ(eng::WriteJson(built), R"({"m":2,"z":3})");
  EXPECT_TRUE(built.Erase("m"));
  EXPECT_FALSE(built.Erase("m"));
  EXPECT_EQ(eng::WriteJson(built), R"({"z":3})");
}

// Each fault with where it is: a content author finds the line from the error alone.
TEST(Json, FaultsSayWhereAndWhat) {
  struct Case {
    std::string text;
    int line, column;
    const char* what;
  };
  const Case cases[] = {
      {"", 1, 1, "the text ends where a value was expected"},
      {"   \n  ", 2, 3, "the text ends where a value was expected"},
      {"{\"a\": 1,}", 1, 9, "expected a member name in quotes"},
      {"[1, 2,]", 1, 7, "expected a value"},
      {"[1 2]", 1, 4, "expected ',' or ']'"},
      {"{\"a\" 1}", 1, 6, "expected ':' after the member name"},
      {"{\"a\": 1 \"b\": 2}", 1, 9, "expected ',' or '}'"},
      {"{\n  \"a\": [1,\n        2\n", 4, 1, "the text ends inside a list"},
      {"{\"a\": tru}", 1, 7, "expected a value"},
      {"{\"a\": \"open", 1, 12, "the text ends inside a string"},
      {"{\"a\": 1} x", 1, 10, "more text after the value"},
      {"{'a': 1}", 1, 2, "expected a member name in quotes"},
      {"// note\n{}", 1, 1, "expected a value"},
      {"01", 1, 1, "a malformed number (no leading zeros)"},
      {"[1.]", 1, 2, "a malformed number"},
      {"[.5]", 1, 2, "expected a value"},
      {"[-]", 1, 2, "a malformed number"},
      {"[1e]", 1, 2, "a malformed number"},
      {"[+1]", 1, 2, "expected a value"},
      {"[1e999]", 1, 2, "a number out of range"},
      {"[-1e400]", 1, 2, "a number out of range"},
      {"[NaN]", 1, 2, "expected a value"},
      {"\"a\\qb\"", 1, 3, "an unknown escape in a string"},
      {"\"\\u12\"", 1, 2, "\\u needs four hex digits"},
      {"\"\\u12G4\"", 1, 2, "\\u needs four hex digits"},
      {"\"\\uDC00\"", 1, 2, "a \\u escape of a lone low surrogate"},
      {"\"\\uD800\"", 1, 2, "a \\u escape of a high surrogate without its low one"},
      {"\"\\uD800\\u0041\"", 1, 2, "a \\u escape of a high surrogate without its low one"},
      {"\"tab\there\"", 1, 5, "a control character inside a string (write it as an escape such as \\n)"},
      {"\"\xC3\"", 1, 2, "not UTF-8 text"},                  // cut short
      {"\"\xC0\xAF\"", 1, 2, "not UTF-8 text"},              // overlong '/'
      {"\"\xED\xA0\x80\"", 1, 2, "not UTF-8 text"},          // a surrogate written out
      {"\"\xF4\x90\x80\x80\"", 1, 2, "not UTF-8 text"},      // above U+10FFFF
      {"\"\x80\"", 1, 2, "not UTF-8 text"},                  // a lone continuation byte
      {"[\"\xC3\xA9\", x]", 1, 7, "expected a value"},      // columns count characters
      {std::string("[1,\0 2]", 7), 1, 4, "expected a value"},
  };
  for (const Case& c : cases) {
    Json j = Json(7);
    eng::JsonError e;
    EXPECT_FALSE(eng::ReadJson(c.text, j, &e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.column, c.column) << c.text;
    EXPECT_EQ(e.what, c.what) << c.text;
    EXPECT_TRUE(j.IsNull()) << "a failed read leaves the value null: " << c.text;
  }
  eng::JsonError e;
  Json j;
  ASSERT_FALSE(eng::ReadJson("{\n \"a\": ]", j, &e));
  EXPECT_EQ(e.Text(), "line 2, column 7: expected a value");
}

TEST(Json, NestingIsLimitedNotAStackOverflow) {
  const auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
  Json j;
  EXPECT_TRUE(eng::ReadJson(nested(eng::kJsonMaxDepth), j));
  eng::JsonError e;
  EXPECT_FALSE(eng::ReadJson(nested(eng::kJsonMaxDepth + 1), j, &e));
  EXPECT_EQ(e.what, "lists and objects nested too deep");
  EXPECT_EQ(e.column, eng::kJsonMaxDepth + 1);
  // Far deeper than any stack would take, cut short, and objects as well as lists.
  EXPECT_FALSE(eng::ReadJson(std::string(1'000'000, '['), j));
  std::string objects;
  for (int i = 0; i < 100'000; ++i) objects += "{\"a\":";
  EXPECT_FALSE(eng::ReadJson(objects, j, &e));
  EXPECT_EQ(e.what, "lists and objects nested too deep");
}

TEST(Json, NumbersKeepTheirKindAndReadBackExactly) {
  // Integers stay integers (a level number must not come back as 1.0000001), however large.
  struct IntegerCase {
    const char* text;
    Json::Type type;
    const char* written;
  };
  const IntegerCase integers[] = {
      {"0", Json::Type::Integer, "0"},
      {"-0", Json::Type::Integer, "0"},
      {"7", Json::Type::Integer, "7"},
      {"-9223372036854775808", Json::Type::Integer, "-9223372036854775808"},
      {"9223372036854775807", Json::Type::Integer, "9223372036854775807"},
      {"9223372036854775808", Json::Type::Unsigned, "9223372036854775808"},
      {"18446744073709551615", Json::Type::Unsigned, "18446744073709551615"},
      // Past 64 bits an integer can only be a float.
      {"18446744073709551616", Json::Type::Float, "1.8446744073709552e+19"},
      {"-9223372036854775809", Json::Type::Float, "-9.223372036854776e+18"},
  };
  for (const IntegerCase& c : integers) {
    const Json j = Read(c.text);
    EXPECT_EQ(j.type(), c.type) << c.text;
    EXPECT_EQ(eng::WriteJson(j), c.written) << c.text;
  }
  // Floats: the shortest text that reads back as the same double, always looking like a float.
  struct FloatCase {
    double value;
    const char* written;
  };
  const FloatCase floats[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {-3.0, "-3.0"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e300, "1e+300"},
      {-1e-300, "-1e-300"},
      {1.5e-7, "1.5e-07"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1e+15"},
      {2.5e15, "2.5e+15"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      // A float the game stores, widened to double: all its digits, read back the same.
      {double(0.1f), "0.10000000149011612"},
      {double(-12.345f), "-12.345000267028809"},
      // Exactly halfway between two shortest texts (…562 and …563): the upper one, always.
      {783.82623291015625, "783.8262329101563"},
      {-0.125, "-0.125"},
  };
  for (const FloatCase& c : floats) {
    const std::string text = eng::WriteJson(Json(c.value));
    EXPECT_EQ(text, c.written) << c.value;
    const Json back = Read(text);
    EXPECT_EQ(back.type(), Json::Type::Float) << text;
    EXPECT_EQ(back.AsDouble(), c.value) << text;
    EXPECT_EQ(std::signbit(back.AsDouble()), std::signbit(c.value)) << text;
  }
  // A float of the game written and read back is the same float.
  for (float f : {0.1f, 1.0f / 3.0f, 16777217.0f, 3.4028235e38f, 1.17549435e-38f, -2.5e-3f})
    EXPECT_EQ(Read(eng::WriteJson(Json(f))).AsFloat(), f) << f;
  // What is not a JSON number is written as null, never as "inf" or "nan".
  EXPECT_EQ(eng::WriteJson(Json::Array({std::nan(""), HUGE_VAL, -HUGE_VAL})), "[null,null,null]");
}

TEST(Json, NumbersConvertSafely) {
  EXPECT_EQ(Json(2.9).AsInt(), 2);
  EXPECT_EQ(Json(-2.9).AsInt(), -2);
  EXPECT_EQ(Json(1e300).AsInt64(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Json(-1e300).AsInt(), std::numeric_limits<int>::min());
  EXPECT_EQ(Json(std::nan("")).AsInt64(), 0);
  EXPECT_EQ(Json(int64_t(1) << 40).AsInt(), std::numeric_limits<int>::max());
  EXPECT_EQ(Json(3).AsDouble(), 3.0);
  EXPECT_EQ(Json("3").AsDouble(), 0.0);
  EXPECT_EQ(Json(3), Json(3.0));
  EXPECT_FALSE(Json(3) == Json("3"));
}

TEST(Json, TextsEscapeAndUtf8RoundTrip) {
  struct Case {
    const char* json;
    std::string value;
  };
  const Case cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a pair of surrogates: one character
      {"\"\xF0\x9F\x98\x80 \xE2\x82\xAC\"", "\xF0\x9F\x98\x80 \xE2\x82\xAC"},
      {R"("\u0000x")", std::string("\0x", 2)},
  };
  for (const Case& c : cases) {
    const Json j = Read(c.json);
    EXPECT_EQ(j.AsString(), c.value) << c.json;
    EXPECT_EQ(Read(eng::WriteJson(j)).AsString(), c.value) << c.json;
  }
  // The writer escapes only what it must; other characters go out as UTF-8.
  EXPECT_EQ(eng::WriteJson(Json(std::string("a\"b\\c\n\x01\x1f\x7f\xC3\xA9", 11))),
            "\"a\\\"b\\\\c\\n\\u0001\\u001f\x7f\xC3\xA9\"");
  // A text that is not UTF-8 (a name typed by a player, cut mid-character) still gives JSON.
  const std::string written = eng::WriteJson(Json(std::string("ok\xC3") + "\xFF!"));
  EXPECT_EQ(written, "\"ok\xEF\xBF\xBD\xEF\xBF\xBD!\"");
  EXPECT_EQ(Read(written).AsString(), "ok\xEF\xBF\xBD\xEF\xBF\xBD!");
}

TEST(Json, WritesCompactAndIndented) {
  Json j = Json::Object({{"list", Json::Array({1, 2.5, "x"})}, {"none", Json::Array()},
                         {"inner", Json::Object({{"on", true}, {"nothing", nullptr}})}, {"empty", Json::Object()}});
  EXPECT_EQ(eng::WriteJson(j), R"({"empty":{},"inner":{"nothing":null,"on":true},"list":[1,2.5,"x"],"none":[]})");
  EXPECT_EQ(eng::WriteJson(j, 2),
            "{\n"
            "  \"empty\": {},\n"
            "  \"inner\": {\n"
            "    \"nothing\": null,\n"
            "    \"on\": true\n"
            "  },\n"
            "  \"list\": [\n"
            "    1,\n"
            "    2.5,\n"
            "    \"x\"\n"
            "  ],\n"
            "  \"none\": []\n"
            "}");
  // Both read back as the value written.
  EXPECT_EQ(Read(eng::WriteJson(j)), j);
  EXPECT_EQ(Read(eng::WriteJson(j, 2)), j);
}

TEST(Json, CopiesAndMovesOwnTheirValues) {
  Json a = Read(R"({"list": [1, {"deep": "text"}]})");
  Json b = a;
  b["list"] = "replaced";
  EXPECT_EQ(a["list"][1]["deep"].AsString(), "text");
  // A value given a part of itself keeps that part.
  a = a["list"];
  ASSERT_TRUE(a.IsArray());
  EXPECT_EQ(a[1]["deep"].AsString(), "text");
  Json c = std::move(a);
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(c.size(), 2u);
  c = c[1]["deep"];
  EXPECT_EQ(c.AsString(), "text");
  // Writes into what is not an object or a list go nowhere and break nothing.
  Json text = "t";
  text["k"] = 1;
  text.PushBack(2);
  EXPECT_EQ(eng::WriteJson(text), "\"t\"");
}

}  // namespace
