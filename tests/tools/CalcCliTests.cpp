/*
 * Runs the command-line tool with lists of arguments and checks its exit status, output and error
 * text. The keys command turns a string of calculator keys into one JSON document, compared once
 * as exact text and then field by field over a table of cases. The format and montage tests cover
 * number display, refused arguments and a limit on the size of the sheet. Refused arguments give
 * status 2 with a message on the error stream.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/tools/CliTestSupport.h"

namespace calc::cli {
namespace {

using test::CliRun;
using test::runCli;

// Compares the raw text, so it also fixes the order of the fields and the closing line break,
// which the parsed comparisons below cannot see. Six keys give six marks in accepted, and the
// product is taken first: 2 + 12 = 14.
TEST(CalcCliKeys, ExampleDocument) {
    CliRun r = runCli({"keys", "2+3*4="});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              R"({"accepted":"111111","tokens":["2","+","3","*","4"],"evaluated":true,)"
              R"("outOfRange":false,"isInfinite":false,"result":"14","groups":1,)"
              R"("events":["operatorAdded","numberAdded","operatorAdded","numberAdded","equals"]})"
              "\n");
}

// One row of the table. The accepted text has a 1 or 0 for each key, where @ and its digit count
// as one key. The result is JSON so that it can be null, for input not evaluated or out of range,
// or else a string.
struct KeysCase {
    const char* keys;
    const char* accepted;
    std::vector<std::string> tokens;
    bool evaluated;
    bool outOfRange;
    bool isInfinite;
    nlohmann::json result;
    int groups;
    std::vector<std::string> events;
};

class CalcCliKeysTable : public testing::TestWithParam<KeysCase> {};

TEST_P(CalcCliKeysTable, Document) {
    const KeysCase& c = GetParam();
    CliRun r = runCli({"keys", c.keys});
    ASSERT_EQ(r.status, 0) << r.err;
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["accepted"], c.accepted) << c.keys;
    // The vector is turned into JSON first, so that two arrays are compared, including their
    // order.
    EXPECT_EQ(doc["tokens"], nlohmann::json(c.tokens)) << c.keys;
    EXPECT_EQ(doc["evaluated"], c.evaluated) << c.keys;
    EXPECT_EQ(doc["outOfRange"], c.outOfRange) << c.keys;
    EXPECT_EQ(doc["isInfinite"], c.isInfinite) << c.keys;
    EXPECT_EQ(doc["result"], c.result) << c.keys;
    EXPECT_EQ(doc["groups"], c.groups) << c.keys;
    EXPECT_EQ(doc["events"], nlohmann::json(c.events)) << c.keys;
}

// In "200+10%=" the percentage is taken of the number before it: 200 + 20 = 220. In "2+3=*" the
// result 5 starts a second group. The digit after @ counts numbers from zero, not tokens: in
// "25+3=@1<=" it selects the 3, which < clears to 0, giving 25. In "9@5" no such number exists,
// yet the key is accepted and changes nothing. In "1/0=" the last key is marked 0 although the
// document counts as evaluated.
INSTANTIATE_TEST_SUITE_P(
    Table, CalcCliKeysTable,
    testing::Values(
        KeysCase{"", "", {"0"}, false, false, false, nullptr, 1, {}},
        KeysCase{"0.5", "011", {"0.5"}, false, false, false, nullptr, 1, {}},
        KeysCase{"n.", "11", {"-0."}, false, false, false, nullptr, 1, {}},
        KeysCase{"12.50", "11111", {"12.50"}, false, false, false, nullptr, 1, {}},
        KeysCase{"200+10%=",
                 "11111111",
                 {"200", "+", "10", "%"},
                 true,
                 false,
                 false,
                 "220",
                 1,
                 {"operatorAdded", "numberAdded", "operatorAdded", "equals"}},
        KeysCase{"5+", "11", {"5", "+"}, false, false, false, nullptr, 1, {"operatorAdded"}},
        KeysCase{"1/0=",
                 "1110",
                 {"1", "/", "0"},
                 true,
                 true,
                 true,
                 nullptr,
                 1,
                 {"operatorAdded", "numberAdded", "equals"}},
        KeysCase{"2+3=*",
                 "11111",
                 {"5", "*"},
                 false,
                 false,
                 false,
                 nullptr,
                 2,
                 {"operatorAdded", "numberAdded", "equals", "newGroup", "operatorAdded"}},
        KeysCase{"2+3=c",
                 "11111",
                 {"0"},
                 false,
                 false,
                 false,
                 nullptr,
                 1,
                 {"operatorAdded", "numberAdded", "equals", "reset"}},
        KeysCase{"25+3@07",
                 "111111",
                 {"7", "+", "3"},
                 false,
                 false,
                 false,
                 nullptr,
                 1,
                 {"operatorAdded", "numberAdded", "edit"}},
        KeysCase{"25+3=@1<=",
                 "11111111",
                 {"25", "+", "0"},
                 true,
                 false,
                 false,
                 "25",
                 1,
                 {"operatorAdded", "numberAdded", "equals", "equalsRemoved", "edit", "equals"}},
        KeysCase{"9@5", "11", {"9"}, false, false, false, nullptr, 1, {}}));

// "1x" begins with a valid key, yet nothing may be printed: one unknown key refuses the whole
// string. A lone @ lacks its digit, and spaces are not skipped.
TEST(CalcCliKeys, UnknownKeysExitWithStatusTwo) {
    for (const char* keys : {"1x", "@", "@a", "2 + 3", "("}) {
        CliRun r = runCli({"keys", keys});
        EXPECT_EQ(r.status, 2) << keys;
        EXPECT_TRUE(r.out.empty()) << keys;
        EXPECT_FALSE(r.err.empty()) << keys;
    }
}

struct FormatCase {
    std::vector<std::string> args;
    const char* out;
};

// A trailing separator is dropped unless the option keeps it. "-5" is taken as a number and not as
// an option; after "--" the "-0." keeps both its sign and its separator.
TEST(CalcCliFormat, Arguments) {
    // The display locale is chosen once per process, so each locale runs in a child process.
    FormatCase cases[] = {
        {{"format", "1234.5"}, "1,234.5\n"},
        {{"format", "12."}, "12\n"},
        {{"format", "--keep-separator", "12."}, "12.\n"},
        {{"format", "-5"}, "-5\n"},
        {{"format", "--", "-0."}, "-0.\n"},
    };
    for (const auto& c : cases) {
        CliRun r = runCli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.back();
    }
}

// In order: no number, an option without its value, an unknown option, two numbers, an unknown
// command, and no command at all.
TEST(CalcCliFormat, BadArgumentsExitWithStatusTwo) {
    for (auto args : std::vector<std::vector<std::string>>{{"format"},
                                                           {"format", "--locale"},
                                                           {"format", "--bogus", "1"},
                                                           {"format", "1", "2"},
                                                           {"frobnicate"},
                                                           {}}) {
        CliRun r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
    }
}

// Columns and cell size are each bounded; the sheet they make together must be too (64 columns
// of 8192x8192 would be 86 GB). Refused before any picture is read.
TEST(CalcCliMontage, RefusesASheetTooLargeToMake) {
    for (auto args :
         std::vector<std::vector<std::string>>{{"--columns", "64", "--cell", "8192x8192"},
                                               {"--columns", "3", "--cell", "8192x8192"},
                                               {"--columns", "1", "--cell", "8192x8192"}}) {
        std::vector<std::string> command{"montage", "/nonexistent/out.png"};
        // With 64 pictures even a single column is too much: 64 cells of 8192 make it at least
        // 524288 pixels tall, so a limit on the width alone would not catch it.
        for (int i = 0; i < 64; ++i)
            command.push_back("/nonexistent/in.png");
        command.insert(command.end(), args.begin(), args.end());
        CliRun r = runCli(command);
        EXPECT_EQ(r.status, 2) << args[1];
        // None of the pictures exist, so a complaint about the sheet shows that its size was
        // judged before any file was opened.
        EXPECT_NE(r.err.find("calc-cli: the sheet would be "), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace calc::cli
