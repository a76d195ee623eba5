/*
 * Runs parseHostOptions over two tables of argument lists, one that must parse and one that must
 * be refused. A parse yields either filled options plus the unclaimed arguments in rest, or no
 * options and an error text, so the tests look at the optional before anything else. Rows do not
 * depend on one another: each is parsed afresh, and a scoped trace prints the arguments of the row
 * that failed.
 */
#include <gtest/gtest.h>

#include "platform/host/Host.h"

namespace host {
namespace {

// One argument list and the complete result expected from it. Rows state every field, so an option
// that disturbs another one's default is caught: with no arguments the size is 390 by 844, the
// scale 0 and quitAfter empty.
struct GoodCase {
    std::vector<std::string> args;
    bool headless;
    std::string script;
    bool frameStats;
    ui::Size size;
    double scale;
    // Empty means the option was absent, which is not the same as zero: "--quit-after 0" must give
    // 0.0.
    std::optional<double> quitAfter;
    // Unclaimed arguments in their original order. After "--" even a known name such as --scale
    // lands here, while the "--" itself is dropped.
    std::vector<std::string> rest;
};

TEST(HostOptions, ReadsEachOptionAndLeavesTheRestInOrder) {
    const GoodCase cases[] = {
        {{}, false, "", false, {390, 844}, 0, std::nullopt, {}},
        {{"--headless"}, true, "", false, {390, 844}, 0, std::nullopt, {}},
        {{"--headless", "--script", "run.txt", "--frame-stats"},
         true,
         "run.txt",
         true,
         {390, 844},
         0,
         std::nullopt,
         {}},
        {{"--headless", "--script", "-"}, true, "-", false, {390, 844}, 0, std::nullopt, {}},
        {{"--size", "320x568", "--scale", "1.5"},
         false,
         "",
         false,
         {320, 568},
         1.5,
         std::nullopt,
         {}},
        {{"--size", "414.5x896"}, false, "", false, {414.5, 896}, 0, std::nullopt, {}},
        {{"--quit-after", "3"}, false, "", false, {390, 844}, 0, 3.0, {}},
        {{"--quit-after", "0"}, false, "", false, {390, 844}, 0, 0.0, {}},
        {{"--frame-stats"}, false, "", true, {390, 844}, 0, std::nullopt, {}},
        {{"--theme", "opal", "--headless", "extra"},
         true,
         "",
         false,
         {390, 844},
         0,
         std::nullopt,
         {"--theme", "opal", "extra"}},
        {{"--headless", "--", "--scale", "9"},
         true,
         "",
         false,
         {390, 844},
         0,
         std::nullopt,
         {"--scale", "9"}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ParsedHostOptions parsed = parseHostOptions(c.args);
        // This has to stop the test on failure, because the checks below dereference the optional.
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->headless, c.headless);
        EXPECT_EQ(parsed.options->scriptPath, c.script);
        EXPECT_EQ(parsed.options->frameStats, c.frameStats);
        EXPECT_EQ(parsed.options->size.width, c.size.width);
        EXPECT_EQ(parsed.options->size.height, c.size.height);
        EXPECT_EQ(parsed.options->scale, c.scale);
        EXPECT_EQ(parsed.options->quitAfter, c.quitAfter);
        EXPECT_EQ(parsed.rest, c.rest);
    }
}

TEST(HostOptions, RefusesBadValuesWithAReason) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--size"}, "--size needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--headless", "--script", ""}, "--script needs a file or -"},
        {{"--size", "390"}, "--size takes WxH"},
        {{"--size", "0x844"}, "--size takes WxH"},
        {{"--size", "-390x844"}, "--size takes WxH"},
        {{"--size", "390x844x2"}, "--size takes WxH"},
        {{"--size", "390x"}, "--size takes WxH"},
        {{"--size", "20000x844"}, "--size takes WxH"},
        {{"--size", "nanxinf"}, "--size takes WxH"},
        {{"--scale", "0"}, "--scale takes"},
        {{"--scale", "two"}, "--scale takes"},
        {{"--scale", "9"}, "--scale takes"},
        {{"--quit-after", "-1"}, "--quit-after takes"},
        {{"--quit-after", "1s"}, "--quit-after takes"},
        {{"--script", "run.txt"}, "--script needs --headless"},
        {{"--headless", "--quit-after", "2"}, "--quit-after is for the window host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ParsedHostOptions parsed = parseHostOptions(c.args);
        EXPECT_FALSE(parsed.options);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the expected text may be shorter than the message, as with "--scale takes".
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
}

}  // namespace
}  // namespace host
