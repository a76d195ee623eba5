/*
 * Checks date arithmetic between the 1970 and 2001 epochs, the ISO 8601 text, and the clock behind
 * Date::now(). The text cases run from a table, one test per row. The clock test replaces the
 * clock within a scope and checks that leaving it brings the system time back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Date.h"

namespace core {
namespace {

TEST(Date, ReferenceDateIsTheStartOf2001) {
    // From 1970 to 2001 there are 31 * 365 + 8 leap days = 11323 days, times 86400 seconds.
    EXPECT_EQ(Date().secondsSince1970(), 978307200.0);
    EXPECT_EQ(Date::fromSecondsSince1970(978307200.0 + 60).secondsSinceReferenceDate(), 60.0);
    EXPECT_EQ(Date().iso8601(), "2001-01-01T00:00:00Z");
    EXPECT_LT(Date::distantPast(), Date::fromSecondsSince1970(-1e10));
    EXPECT_EQ(Date::fromSecondsSinceReferenceDate(7200).timeIntervalSince(
                  Date::fromSecondsSinceReferenceDate(3600)),
              3600.0);
}

struct IsoCase {
    double since1970;
    const char* text;
};

class DateIso : public testing::TestWithParam<IsoCase> {};

TEST_P(DateIso, FormatsUtc) {
    EXPECT_EQ(Date::fromSecondsSince1970(GetParam().since1970).iso8601(), GetParam().text);
}

// Milliseconds appear only when they are not zero. Before 1970 the seconds round down: -1.5 is
// second -2 plus 500 ms, hence 58.500.
INSTANTIATE_TEST_SUITE_P(
    Table, DateIso,
    testing::Values(IsoCase{0, "1970-01-01T00:00:00Z"}, IsoCase{1709296205, "2024-03-01T12:30:05Z"},
                    IsoCase{1709296205.25, "2024-03-01T12:30:05.250Z"},
                    IsoCase{1709296205.9996, "2024-03-01T12:30:06Z"},  // rounds up a second
                    IsoCase{-1.5, "1969-12-31T23:59:58.500Z"},
                    IsoCase{951782400, "2000-02-29T00:00:00Z"},
                    IsoCase{-62135596800, "0001-01-01T00:00:00Z"},  // the distant past
                    IsoCase{NAN, "invalid date"}, IsoCase{INFINITY, "invalid date"}));

TEST(Date, ClockCanBeReplacedAndRestored) {
    Date before = Date::now();
    {
        ScopedDateClock clock(Date::fromSecondsSince1970(1000));
        EXPECT_EQ(Date::now().secondsSince1970(), 1000.0);
        clock.advance(120 * 3600);
        EXPECT_EQ(Date::now().secondsSince1970(), 1000.0 + 120 * 3600);
        clock.set(Date());
        EXPECT_EQ(Date::now(), Date());
    }
    // Back on the system clock: not earlier than before, and not the fixed date.
    Date after = Date::now();
    EXPECT_GE(after, before);
    // 1.6e9 lies in 2020, above both dates set in the scope.
    EXPECT_GT(after.secondsSince1970(), 1.6e9);
}

}  // namespace
}  // namespace core
