/*
 * Checks the JSON5 reader and writer from both sides. Tables of inputs go through parseJson5;
 * accepted ones are compared by the text that dumpJson5 gives back, and rejected ones by exact
 * line, column and message. Other tests compare the result with the tree the plain JSON reader
 * builds, probe the nesting limit and large objects, and feed written text back into the reader.
 * Trees are ordered_json, so the order of keys in a document is part of what is compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Json5.h"

namespace core {
namespace {

using Json = nlohmann::ordered_json;

// One accepted input and the text its value must be written as. The dump is compact, with keys in
// double quotes.
struct ReadCase {
    std::string input;
    std::string dump;
};

// The alias gives this suite the same name as the plain tests in the first column of their results
// would suggest, but its cases run through the table below.
class Json5Read : public testing::TestWithParam<ReadCase> {};

TEST_P(Json5Read, DumpsAs) {
    Json5Result result = parseJson5(GetParam().input);
    // Stops here on a parse error, since the value is null then and the dump would only hide the
    // message.
    ASSERT_TRUE(result.ok()) << GetParam().input << " -> " << result.error->description();
    EXPECT_EQ(dumpJson5(result.value), GetParam().dump) << GetParam().input;
}

// Some results follow from number types. -0 is an integer and loses its sign, while -0.0 is a
// double and keeps it. 18446744073709551615 still fits an unsigned integer; one more becomes a
// double. -9223372036854775809 becomes the nearest double and so ends in 808. 1e400 overflows to
// Infinity and 1e-400 underflows to 0. Some literals are split, or spell a letter as \x62, because
// a C++ \x escape takes in every hexadecimal digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    Grammar, Json5Read,
    testing::Values(
        // Structure, comments, trailing commas.
        ReadCase{"{}", "{}"}, ReadCase{"[]", "[]"}, ReadCase{" null ", "null"},
        ReadCase{"true", "true"}, ReadCase{"'top'", "\"top\""},
        ReadCase{"// line\n{/* block\n */a:1,}// end", "{\"a\":1}"},
        ReadCase{"[1,[2,[3,],],]", "[1,[2,[3]]]"},
        ReadCase{"{a:[{b:null}],}", "{\"a\":[{\"b\":null}]}"}, ReadCase{"/**/[/***/1/*/*/]", "[1]"},
        ReadCase{"[1]//", "[1]"},
        // Keys: document order, last duplicate wins in the first one's place.
        ReadCase{"{z:1,a:2,m:3}", "{\"z\":1,\"a\":2,\"m\":3}"},
        ReadCase{"{a:1,b:2,a:3}", "{\"a\":3,\"b\":2}"},
        ReadCase{"{'sq':'q\"uote',\"dq\":\"it's\"}", "{\"sq\":\"q\\\"uote\",\"dq\":\"it's\"}"},
        ReadCase{"{$_:1,_a$1:2,\\u0061b:3,caf\xC3\xA9:4,a\\u0301:5}",
                 "{\"$_\":1,\"_a$1\":2,\"ab\":3,\"caf\xC3\xA9\":4,\"a\xCC\x81\":5}"},
        ReadCase{"{null:1,true:2,Infinity:3,NaN:4,if:5}",
                 "{\"null\":1,\"true\":2,\"Infinity\":3,\"NaN\":4,\"if\":5}"},
        ReadCase{"{a\xE2\x80\x8D\x62:1}", "{\"a\xE2\x80\x8D\x62\":1}"},  // ZWJ continues a key
        // Strings and escapes.
        ReadCase{R"('\b\f\n\r\t\v\0\'\"\\\/\a\q')", R"("\b\f\n\r\t\u000b\u0000'\"\\/aq")"},
        ReadCase{R"("\x41\u00e9\uD83D\uDE00\u0000")", "\"A\xC3\xA9\xF0\x9F\x98\x80\\u0000\""},
        ReadCase{"'a\\\nb\\\r\nc\\\rd\\\xE2\x80\xA8"
                 "e'",
                 "\"abcde\""},
        ReadCase{"'raw\xE2\x80\xA8sep\ttab'", "\"raw\xE2\x80\xA8sep\\ttab\""},
        ReadCase{"'\\x7f\\xff'", "\"\x7f\xC3\xBF\""},
        // Numbers.
        ReadCase{"[0x1F,0XfF,-0x10,+0x10,+1,-1,0,-0]", "[31,255,-16,16,1,-1,0,0]"},
        ReadCase{"[.5,5.,+.5,-.5e+1,1e3,1E-2,0.1,-0.0,0e0]", "[0.5,5,0.5,-5,1000,0.01,0.1,-0,0]"},
        ReadCase{"[Infinity,+Infinity,-Infinity,NaN,+NaN,-NaN]",
                 "[Infinity,Infinity,-Infinity,NaN,NaN,NaN]"},
        ReadCase{"[18446744073709551615,18446744073709551616]",
                 "[18446744073709551615,18446744073709551616]"},
        // Out of the integer range: doubles, written with all their (exact) integer digits.
        ReadCase{"[-9223372036854775808,-9223372036854775809]",
                 "[-9223372036854775808,-9223372036854775808]"},
        ReadCase{"[0xFFFFFFFFFFFFFFFF,0x10000000000000000,-0x8000000000000000]",
                 "[18446744073709551615,18446744073709551616,-9223372036854775808]"},
        ReadCase{"[1e400,-1e400,1e-400,0.0000e999,1e21,5e-324]",
                 "[Infinity,-Infinity,0,0,1e+21,5e-324]"},
        // White space JSON does not have: VT, FF, NBSP, BOM, LS, PS, other space separators.
        ReadCase{"\xEF\xBB\xBF\v\f\xC2\xA0\xE2\x80\xA8\xE2\x80\xA9\xE3\x80\x80\xE2\x80\x8A[1]",
                 "[1]"}));

// The dump cannot show types, as 1.0 and 1 are both written as 1, so they are checked on the tree.
TEST(Json5Read, NumberTypesMatchTheJsonReader) {
    Json5Result result = parseJson5("{u:1,i:-1,f:1.0,h:0x1,nh:-0x1,big:1e3,z:-0}");
    ASSERT_TRUE(result.ok());
    const Json& v = result.value;
    EXPECT_TRUE(v["u"].is_number_unsigned());
    // is_number_integer is also true for unsigned values, so the second half is needed to prove
    // the number is signed.
    EXPECT_TRUE(v["i"].is_number_integer() && !v["i"].is_number_unsigned());
    EXPECT_TRUE(v["f"].is_number_float());
    EXPECT_TRUE(v["h"].is_number_unsigned());
    EXPECT_TRUE(v["nh"].is_number_integer() && !v["nh"].is_number_unsigned());
    // An exponent makes a double even when the value is whole, as 1e3 is.
    EXPECT_TRUE(v["big"].is_number_float());
    EXPECT_TRUE(v["z"].is_number_integer());
    // Comparing with == would not do, because -0.0 equals 0.0.
    EXPECT_TRUE(std::signbit(parseJson5("-0.0").value.get<double>()));
    // NaN is not equal to itself, so it takes isnan to check it.
    EXPECT_TRUE(std::isnan(parseJson5("-NaN").value.get<double>()));
}

TEST(Json5Read, PlainJsonGivesTheJsonReadersTree) {
    // The first document repeats the key "b", so both readers must also agree on which value wins
    // and where it stands.
    const char* documents[] = {
        R"({"b":[1,-2,3.5,1e2,"x\u00e9\n",true,false,null],"a":{"c":{}},"b":0})",
        R"([18446744073709551615,-9223372036854775808,0.1,-0,1E-7])",
        R"({"\ud83d\ude00":"\"\\\/\b\f\n\r\t"})",
        R"("plain")",
    };
    for (const char* document : documents) {
        Json5Result result = parseJson5(document);
        ASSERT_TRUE(result.ok()) << document;
        // With exceptions turned off, a parse failure gives a discarded value, which the next line
        // checks for.
        Json expected = Json::parse(document, nullptr, false);
        ASSERT_FALSE(expected.is_discarded()) << document;
        EXPECT_EQ(result.value, expected) << document;
        // Equality alone would accept 1 for 1.0, which the written text tells apart.
        EXPECT_EQ(result.value.dump(), expected.dump()) << document;  // order and number types
    }
}

// One rejected input and where its error must point. Line and column both start at 1.
struct ErrorCase {
    // A std::string, so that an input can hold a zero byte; that case passes its length, as a C
    // string would end there.
    std::string input;
    std::size_t line;
    // Counted in characters, not bytes: a two-byte é moves it by one, and so does a tab.
    std::size_t column;
    std::string message;
};

class Json5Errors : public testing::TestWithParam<ErrorCase> {};

TEST_P(Json5Errors, LineColumnAndMessage) {
    const ErrorCase& c = GetParam();
    Json5Result result = parseJson5(c.input);
    ASSERT_FALSE(result.ok()) << c.input << " -> " << dumpJson5(result.value);
    EXPECT_EQ(result.error->line, c.line) << c.input;
    EXPECT_EQ(result.error->column, c.column) << c.input;
    EXPECT_EQ(result.error->message, c.message) << c.input;
    // A failed parse returns no partial tree, even when much of the input was good.
    EXPECT_TRUE(result.value.is_null());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Json5Errors,
    testing::Values(
        ErrorCase{"", 1, 1, "unexpected end of input"},
        ErrorCase{"  // only a comment", 1, 20, "unexpected end of input"},
        ErrorCase{"{", 1, 2, "unexpected end of input"},
        ErrorCase{"{a:1,,}", 1, 6, "unexpected character ','"},
        ErrorCase{"[1,,]", 1, 4, "unexpected character ','"},
        ErrorCase{"[,]", 1, 2, "unexpected character ','"},
        ErrorCase{"{,}", 1, 2, "unexpected character ','"},
        ErrorCase{"[1 2]", 1, 4, "unexpected character '2'"},
        ErrorCase{"{\"a\":1 \"b\":2}", 1, 8, "unexpected character '\"'"},
        ErrorCase{"{a 1}", 1, 4, "unexpected character '1'"},
        ErrorCase{"{a b:1}", 1, 4, "unexpected character 'b'"},
        ErrorCase{"{1a:1}", 1, 2, "unexpected character '1'"},
        ErrorCase{"{a-b:1}", 1, 3, "unexpected character '-'"},
        ErrorCase{"{\\u0031:1}", 1, 2, "invalid identifier escape"},
        ErrorCase{"{a\\x41:1}", 1, 3, "invalid identifier escape"},
        ErrorCase{"[1]]", 1, 4, "unexpected character ']'"},
        ErrorCase{"{a:1}\n x", 2, 2, "unexpected character 'x'"},
        ErrorCase{"\r\n\r\n x", 3, 2, "unexpected character 'x'"},
        ErrorCase{"\r\r\n\n x", 4, 2, "unexpected character 'x'"},
        ErrorCase{"\"\xC3\xA9\" x", 1, 5, "unexpected character 'x'"},  // columns count characters
        ErrorCase{"\t\t@", 1, 3, "unexpected character '@'"},
        ErrorCase{std::string("\0", 1), 1, 1, "unexpected character U+0000"},
        ErrorCase{"\xE2\x80\x8B", 1, 1, "unexpected character U+200B"},  // not white space
        // Literals and numbers.
        ErrorCase{"tru", 1, 1, "unexpected character 't'"},
        ErrorCase{"nul", 1, 1, "unexpected character 'n'"},
        ErrorCase{"truex", 1, 5, "unexpected character 'x'"},
        ErrorCase{"undefined", 1, 1, "unexpected character 'u'"},
        ErrorCase{"01", 1, 2, "unexpected character '1'"},
        ErrorCase{"00", 1, 2, "unexpected character '0'"},
        ErrorCase{"0x", 1, 3, "unexpected end of input"},
        ErrorCase{"0xg", 1, 3, "unexpected character 'g'"},
        ErrorCase{"1.e", 1, 4, "unexpected end of input"},
        ErrorCase{"1e+", 1, 4, "unexpected end of input"},
        ErrorCase{".", 1, 2, "unexpected end of input"},
        ErrorCase{".e1", 1, 2, "unexpected character 'e'"},
        ErrorCase{"+", 1, 2, "unexpected end of input"},
        ErrorCase{"--1", 1, 2, "unexpected character '-'"},
        ErrorCase{"+-1", 1, 2, "unexpected character '-'"},
        ErrorCase{"-Infinit", 1, 2, "unexpected character 'I'"},
        ErrorCase{"infinity", 1, 1, "unexpected character 'i'"},
        ErrorCase{"1a", 1, 2, "unexpected character 'a'"},
        ErrorCase{"1.2.3", 1, 4, "unexpected character '.'"},
        // Strings.
        ErrorCase{"\"abc", 1, 1, "unterminated string"},
        ErrorCase{"['abc\"]", 1, 2, "unterminated string"},
        ErrorCase{"\"a\nb\"", 1, 3, "line break in string"},
        ErrorCase{"'a\rb'", 1, 3, "line break in string"},
        ErrorCase{"'\\", 1, 3, "unexpected end of input"},
        ErrorCase{"'\\1'", 1, 2, "invalid escape sequence"},
        ErrorCase{"'x\\01'", 1, 3, "invalid escape sequence"},
        ErrorCase{"'\\x4'", 1, 2, "invalid hexadecimal escape"},
        ErrorCase{"'\\xg0'", 1, 2, "invalid hexadecimal escape"},
        ErrorCase{"'\\u12'", 1, 2, "invalid unicode escape"},
        ErrorCase{"'\\uD800'", 1, 2, "unpaired surrogate in escape"},
        ErrorCase{"'\\uDC00'", 1, 2, "unpaired surrogate in escape"},
        ErrorCase{"'\\uD800\\u0041'", 1, 2, "unpaired surrogate in escape"},
        ErrorCase{"'\\uD800\\uD800'", 1, 2, "unpaired surrogate in escape"},
        // Comments and encoding.
        ErrorCase{"/* open", 1, 1, "unterminated comment"},
        ErrorCase{"[1,\n  /* open *", 2, 3, "unterminated comment"},
        ErrorCase{"/ 1", 1, 1, "unexpected character '/'"},
        ErrorCase{"\"\xFF\"", 1, 2, "invalid UTF-8"},
        ErrorCase{"'\xC0\xAF'", 1, 2, "invalid UTF-8"},          // overlong
        ErrorCase{"'\xED\xA0\x80'", 1, 2, "invalid UTF-8"},      // encoded surrogate
        ErrorCase{"'\xF4\x90\x80\x80'", 1, 2, "invalid UTF-8"},  // beyond U+10FFFF
        ErrorCase{"'\xE2\x82'", 1, 2, "invalid UTF-8"},          // cut short
        ErrorCase{"// \xFF\n1", 1, 4, "invalid UTF-8"}, ErrorCase{"\xFF", 1, 1, "invalid UTF-8"},
        ErrorCase{"{\xC3:1}", 1, 2, "invalid UTF-8"}));

TEST(Json5Errors, DescriptionIsLineColumnMessage) {
    Json5Result result = parseJson5("{\n  a: 1,\n  b: ?\n}");
    ASSERT_FALSE(result.ok());
    // The question mark follows two spaces, the key, the colon and one more space on the third
    // line, which makes it column 6.
    EXPECT_EQ(result.error->description(), "3:6: unexpected character '?'");
}

TEST(Json5Errors, NestingIsLimited) {
    // Builds that many arrays inside one another, the innermost empty.
    auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    // The limit itself is still allowed; one more level is not.
    EXPECT_TRUE(parseJson5(nested(512)).ok());
    Json5Result deep = parseJson5(nested(513));
    ASSERT_FALSE(deep.ok());
    // The error points at the first bracket beyond the limit, not at the start or end of the
    // document.
    EXPECT_EQ(deep.error->column, 513u);
    EXPECT_EQ(deep.error->message, "nesting deeper than 512 levels");
    // Far beyond the limit: answered as an error, not a stack overflow.
    EXPECT_FALSE(parseJson5(std::string(1'000'000, '[')).ok());
    // Braces without keys fail at the second one, whatever the depth; the array case above is the
    // one that reaches the limit.
    EXPECT_FALSE(parseJson5(std::string(1'000'000, '{') + "a:").ok());

    Json5Options shallow;
    shallow.maxDepth = 2;
    // The object and the array make two levels. The number inside adds none.
    EXPECT_TRUE(parseJson5("{a:[1]}", shallow).ok());
    Json5Result tooDeep = parseJson5("{a:{b:[]}}", shallow);
    ASSERT_FALSE(tooDeep.ok());
    // The third level opens at the seventh character, the bracket after b:.
    EXPECT_EQ(tooDeep.error->description(), "1:7: nesting deeper than 2 levels");
}

// Each of the 10000 keys comes twice, the second time with a value 10000 higher. The size would
// also make a slow search for duplicates noticeable.
TEST(Json5Read, LargeObjectsKeepOrderAndResolveDuplicates) {
    std::string text = "{";
    for (int i = 0; i < 20000; ++i)
        text += "k" + std::to_string(i % 10000) + ":" + std::to_string(i) + ",";
    text += "}";
    Json5Result result = parseJson5(text);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.value.size(), 10000u);
    auto first = result.value.begin();
    EXPECT_EQ(first.key(), "k0");
    // k0 is first set to 0 and then to 10000; the later value wins but stays in the first
    // position.
    EXPECT_EQ(first.value(), 10000);
    // The last key of the second pass, at i = 19999.
    EXPECT_EQ(result.value["k9999"], 19999);
}

TEST(Json5Dump, WritesJsonEscapesAndShortestNumbers) {
    Json value = Json::object();
    // Nine bytes, the last two of them one character. Control characters below 0x20 are escaped,
    // while DEL, the slash and non-ASCII text are written as they are.
    value["s"] = std::string("a\"\\\x01\x1f\x7f/\xC3\xA9", 9);
    // One third needs 16 digits to read back exactly, 0.1 only one. Whole doubles lose their
    // fraction, so 100.0 becomes 100.
    value["f"] = Json::array({0.1, 1.0 / 3.0, -0.0, 1e21, 1e-7, 2.5e-308, 100.0});
    // The two ends of the integer range must not pass through a double, which could not hold the
    // larger one exactly.
    value["i"] = Json::array(
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()});
    // The plain JSON writer gives null for these three numbers; here they keep their JSON5 names,
    // and a real null stays distinct.
    value["x"] = Json::array({std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), nullptr, true});
    EXPECT_EQ(dumpJson5(value),
              "{\"s\":\"a\\\"\\\\\\u0001\\u001f\x7f/\xC3\xA9\","
              "\"f\":[0.1,0.3333333333333333,-0,1e+21,1e-07,2.5e-308,100],"
              "\"i\":[-9223372036854775808,18446744073709551615],"
              "\"x\":[Infinity,-Infinity,NaN,null,true]}");
}

TEST(Json5Dump, ReadsBackToTheSameTree) {
    const char* documents[] = {
        "{a:[1,-2,0.1,1e300,5e-324,0x7FFFFFFFFFFFFFFF,'\\u0001\\t\\n'],b:{c:{}},d:''}",
        "[-0.0, 123456789012345678901234567890, 'quote \" and \\' and \\\\']",
    };
    // Compares trees rather than texts, since quotes, hexadecimal numbers and key style are not
    // kept. -0.0 is written as -0 and comes back as the integer 0, which still compares equal.
    for (const char* document : documents) {
        Json5Result first = parseJson5(document);
        ASSERT_TRUE(first.ok()) << document;
        std::string text = dumpJson5(first.value);
        Json5Result second = parseJson5(text);
        ASSERT_TRUE(second.ok()) << text;
        EXPECT_EQ(first.value, second.value) << text;
        // The written text is plain JSON too, as long as the tree holds no Infinity or NaN, which
        // neither document does.
        EXPECT_EQ(Json::parse(text, nullptr, false), first.value) << text;
    }
}

}  // namespace
}  // namespace core
