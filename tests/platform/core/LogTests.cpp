/*
 * Checks how log messages are filled in, counted, recorded and grouped into intervals. A Log turns
 * its arguments into text and puts them in the format's placeholders; each live LogCapture then
 * receives the record with its subsystem, category and level. An interval leaves two records, a
 * begin and an end, tied together by an id. Captures have to exist before the calls they are to
 * see.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/core/Log.h"

namespace core {
namespace {

struct FillCase {
    const char* format;
    // Arguments arrive as finished text, so filling only places them and formats nothing.
    std::vector<std::string> args;
    const char* expected;
};

class FillMessage : public testing::TestWithParam<FillCase> {};

TEST_P(FillMessage, Placeholders) {
    EXPECT_EQ(fillLogMessage(GetParam().format, GetParam().args), GetParam().expected);
}

// The precision in "%.2f" has no effect: "0.5" goes in as it is. "%%" becomes one percent sign and
// uses up no argument. A lone "%" at the end or an unclosed "%{public" stays as written, and
// arguments left over are dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, FillMessage,
    testing::Values(
        FillCase{"Failed to parse number: %{public}@", {"1e-"}, "Failed to parse number: 1e-"},
        FillCase{"could not create engine %{public}s",
                 {"no device"},
                 "could not create engine no device"},
        FillCase{"%d of %ld", {"3", "7"}, "3 of 7"},
        FillCase{"%{public}s=%.2f", {"x", "0.5"}, "x=0.5"}, FillCase{"100%% sure", {}, "100% sure"},
        FillCase{"missing %{public}s", {}, "missing %{public}s"},  // no argument: left as is
        FillCase{"trailing %", {"x"}, "trailing %"}, FillCase{"%{public", {"x"}, "%{public"},
        FillCase{"no placeholders", {"x"}, "no placeholders"}));

// The count a message's arguments are checked against when it is compiled: every placeholder
// the filling above replaces, and nothing it leaves as written.
TEST(Log, CountsThePlaceholdersFillingWouldReplace) {
    // In "%%%d%%" the pairs at both ends are escaped percent signs, which leaves just "%d" to
    // count.
    const std::pair<const char*, std::size_t> cases[] = {{"Failed to parse number: %{public}@", 1},
                                                         {"%d of %ld", 2},
                                                         {"%{public}s=%.2f", 2},
                                                         {"100%% sure", 0},
                                                         {"trailing %", 0},
                                                         {"%{public", 0},
                                                         {"${public}@", 0},
                                                         {"no placeholders", 0},
                                                         {"%%%d%%", 1}};
    for (const auto& [format, count] : cases)
        EXPECT_EQ(detail::countPlaceholders(format), count) << format;
    // Keeps the count usable in constant expressions; it must stay constexpr for this to build.
    static_assert(detail::countPlaceholders("%{public}@ and %d") == 2);
}

TEST(Log, CaptureRecordsSubsystemCategoryLevelAndText) {
    LogCapture capture;
    Log log("com.example.test", "expression");
    // Strings, integers and, further down, a bool are all turned into text by the log call: 3
    // becomes "3" and true becomes "true".
    log.notice("value %{public}@ of %d", std::string("12"), 3);
    log.error("bad %{public}s", "thing");
    log.info("flag %{public}s", true);
    ASSERT_EQ(capture.records().size(), 3u);
    const LogRecord& first = capture.records()[0];
    EXPECT_EQ(first.subsystem, "com.example.test");
    EXPECT_EQ(first.category, "expression");
    EXPECT_EQ(first.level, LogLevel::notice);
    EXPECT_EQ(first.message, "value 12 of 3");
    EXPECT_EQ(capture.messages("expression", LogLevel::error),
              std::vector<std::string>{"bad thing"});
    EXPECT_TRUE(capture.contains("expression", LogLevel::info, "flag true"));
    // The category has to match too, even where level and text do.
    EXPECT_FALSE(capture.contains("general", LogLevel::info, "flag true"));
}

TEST(Log, IntervalsHaveMatchingBeginAndEnd) {
    LogCapture capture;
    Log log("com.example.test", "theme");
    {
        // The inner braces end the interval before the records are read, because its end is logged
        // when the object goes out of scope.
        ScopedInterval interval(log, "createThemeFromBundle");
        log.notice("inside");
    }
    ASSERT_EQ(capture.records().size(), 3u);
    const auto& begin = capture.records()[0];
    // Index 2, since the notice logged inside sits between begin and end.
    const auto& end = capture.records()[2];
    EXPECT_EQ(begin.kind, LogRecord::Kind::intervalBegin);
    EXPECT_EQ(end.kind, LogRecord::Kind::intervalEnd);
    EXPECT_EQ(begin.message, "createThemeFromBundle");
    EXPECT_EQ(end.message, "createThemeFromBundle");
    EXPECT_EQ(begin.intervalId, end.intervalId);
    EXPECT_NE(begin.intervalId, 0u);

    EXPECT_EQ(begin.intervalMessage, "");

    // An interval begun by hand gives its id to the caller, who must pass it to endInterval. Ids
    // are not reused here even though the first interval is over.
    auto second = log.beginInterval("Animation::play");
    EXPECT_NE(second, begin.intervalId);
    log.endInterval("Animation::play", second);
}

TEST(Log, IntervalsCarryTheirOpeningMessage) {
    LogCapture capture;
    Log log("com.example.test", "theme");
    { ScopedInterval interval(log, "createThemeFromBundle", "themeId: %{public}s", "opal"); }
    auto id = log.beginInterval("Animation::play", "animation name: %{public}s", "equals");
    log.endInterval("Animation::play", id);
    // Two intervals with two records each, so the begins are at 0 and 2.
    ASSERT_EQ(capture.records().size(), 4u);
    EXPECT_EQ(capture.records()[0].message, "createThemeFromBundle");
    // The filled text is kept apart from the interval's name, which stays in message.
    EXPECT_EQ(capture.records()[0].intervalMessage, "themeId: opal");
    EXPECT_EQ(capture.records()[1].kind, LogRecord::Kind::intervalEnd);
    EXPECT_EQ(capture.records()[2].intervalMessage, "animation name: equals");
    EXPECT_EQ(capture.records()[2].intervalId, id);
}

TEST(Log, NestedCapturesBothSee) {
    LogCapture outer;
    {
        LogCapture inner;
        defaultLog().notice("hello");
        EXPECT_EQ(inner.count("hello"), 1u);
    }
    defaultLog().notice("again");
    // The inner capture neither took the record away from the outer one nor doubled it.
    EXPECT_EQ(outer.count("hello"), 1u);
    EXPECT_EQ(outer.count("again"), 1u);
}

TEST(LogDeathTest, FatalPrintsMessageAndStops) {
    // The call runs in a child process, so the test run survives; the second text is a pattern
    // matched against what the child wrote to stderr.
    EXPECT_DEATH(fatal("Theme was nil"), "Theme was nil");
}

}  // namespace
}  // namespace core
