/*
 * Checks when AppRating asks for a review: scheduleRatingCheck decides from the session count and
 * the stored date of the last request, and a timer then makes the request unless a cancel or a new
 * schedule comes first. Time is simulated in two separate parts, the clock that dates are measured
 * with and the run loop that fires the timer, so a test advances each by itself. A recording
 * requester counts the requests, and the decisions are read from the notice log.
 */
#include <gtest/gtest.h>

#include "keystone/AppRating.h"
#include "keystone/ReviewRequester.h"
#include "tests/keystone/KeystoneTestSupport.h"

namespace keystone {
namespace {

using core::LogLevel;

class AppRatingTest : public testing::Test, protected test::ServiceFixture {
protected:
    AppRatingTest() : requester_(std::make_shared<RecordingReviewRequester>()) {}
    // The pending check is shared state, so a test that leaves one waiting must not pass it on to
    // the next.
    ~AppRatingTest() override { AppRating::cancelRatingCheck(); }

    RecordingReviewRequester& requester() {
        return static_cast<RecordingReviewRequester&>(*requester_);
    }
    // Counts back from the simulated clock; negative hours give a date ahead of it.
    void lastRequestHoursAgo(double hours) {
        standard().setDate(AppRating::kLastRequestDateKey,
                           clock.now().addingTimeInterval(-hours * 3600));
    }
    std::vector<std::string> notices() const { return logs.messages("", LogLevel::notice); }

    ScopedReviewRequester requester_;
};

// The last field is text because it is compared with the end of the log line. It reports the
// waiting time alone, so it can be "true" while nothing is scheduled.
struct TimingCase {
    const char* name;
    std::optional<double> hoursAgo;
    std::int64_t sessionCount;
    bool scheduled;
    const char* durationExceeded;
};

class RatingTiming : public AppRatingTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(RatingTiming, DecidesWhetherToAsk) {
    const TimingCase& c = GetParam();
    if (c.hoursAgo) lastRequestHoursAgo(*c.hoursAgo);
    AppRating::scheduleRatingCheck(c.sessionCount, 5);
    EXPECT_EQ(AppRating::isRatingCheckPending(), c.scheduled);
    EXPECT_EQ(notices(), std::vector<std::string>{std::string("AppRating, duration exceeded: ") +
                                                  c.durationExceeded});
    // A minute is far past the five-second delay, so a count of 0 means never rather than not yet.
    runLoop.loop().advance(60);
    EXPECT_EQ(requester().requests, c.scheduled ? 1 : 0);
}

// Asking takes at least three sessions and at least 120 hours since the last request; having never
// asked counts as long enough. A wait of 119.99 hours is not rounded up, and a date one hour ahead
// gives a negative wait, which is too short.
INSTANTIATE_TEST_SUITE_P(
    Table, RatingTiming,
    testing::Values(TimingCase{"never_asked_third_session", std::nullopt, 3, true, "true"},
                    TimingCase{"never_asked_second_session", std::nullopt, 2, false, "true"},
                    TimingCase{"hours_119", 119, 3, false, "false"},
                    TimingCase{"hours_119_and_a_bit", 119.99, 3, false, "false"},
                    TimingCase{"hours_120", 120, 3, true, "true"},
                    TimingCase{"hours_120_second_session", 120, 2, false, "true"},
                    TimingCase{"long_ago_many_sessions", 24 * 365, 40, true, "true"},
                    TimingCase{"date_in_the_future", -1, 3, false, "false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppRatingTest, RequestComesAfterTheDelayAndIsRecordedFirst) {
    AppRating::scheduleRatingCheck(3, 5);
    runLoop.loop().advance(4.9);
    EXPECT_EQ(requester().requests, 0);
    EXPECT_FALSE(standard().hasKey(AppRating::kLastRequestDateKey));
    logs.clear();

    // Moves the date without firing the timer. The stored date must equal this later time, so it
    // is taken when the request is made, not when it was scheduled.
    clock.advance(5);
    runLoop.loop().advance(0.1);
    EXPECT_EQ(requester().requests, 1);
    EXPECT_EQ(standard().dateValue(AppRating::kLastRequestDateKey), clock.now());
    EXPECT_EQ(notices(), std::vector<std::string>{"AppRating - requestReview submitted"});
    EXPECT_FALSE(AppRating::isRatingCheckPending());

    // The next one waits 120 hours.
    logs.clear();
    AppRating::scheduleRatingCheck(4, 5);
    EXPECT_FALSE(AppRating::isRatingCheckPending());
    EXPECT_EQ(notices(), std::vector<std::string>{"AppRating, duration exceeded: false"});
}

// The date is stored even though there was no window for the request, so this attempt also starts
// the 120-hour wait.
TEST_F(AppRatingTest, MissingWindowIsLoggedButTheRequestCounts) {
    requester().hasWindow = false;
    AppRating::scheduleRatingCheck(3, 5);
    runLoop.loop().advance(5);
    EXPECT_EQ(notices(), (std::vector<std::string>{"AppRating, duration exceeded: true",
                                                   "AppRating - requestReview submitted",
                                                   "Failed to get scene for review request"}));
    EXPECT_TRUE(standard().hasKey(AppRating::kLastRequestDateKey));
}

TEST_F(AppRatingTest, KeyPressWithinTheDelayCancels) {
    AppRating::scheduleRatingCheck(3, 5);
    runLoop.loop().advance(2);
    logs.clear();
    AppRating::cancelRatingCheck();
    EXPECT_EQ(notices(), std::vector<std::string>{"Cancelled AppRating check show"});
    runLoop.loop().advance(10);
    EXPECT_EQ(requester().requests, 0);
    EXPECT_FALSE(standard().hasKey(AppRating::kLastRequestDateKey));
}

// No notice is due when the schedule was turned down, here because two sessions are too few, or
// when the timer has already fired.
TEST_F(AppRatingTest, CancelWithNothingPendingLogsNothing) {
    AppRating::cancelRatingCheck();
    AppRating::scheduleRatingCheck(2, 5);
    logs.clear();
    AppRating::cancelRatingCheck();
    EXPECT_TRUE(logs.records().empty());

    // Nor after the request has been made.
    AppRating::scheduleRatingCheck(3, 5);
    runLoop.loop().advance(5);
    logs.clear();
    AppRating::cancelRatingCheck();
    EXPECT_TRUE(logs.records().empty());
}

// The second schedule, at 3 seconds, restarts the delay, so the request is due at 8. At 7 there is
// none, though the first timer would have fired at 5, and the extra minute shows that no second
// request follows.
TEST_F(AppRatingTest, NewScheduleReplacesThePendingOne) {
    AppRating::scheduleRatingCheck(3, 5);
    runLoop.loop().advance(3);
    logs.clear();
    AppRating::scheduleRatingCheck(3, 5);
    EXPECT_EQ(notices(), (std::vector<std::string>{"Cancelled AppRating check show",
                                                   "AppRating, duration exceeded: true"}));
    runLoop.loop().advance(4);
    EXPECT_EQ(requester().requests, 0);
    runLoop.loop().advance(1);
    EXPECT_EQ(requester().requests, 1);
    runLoop.loop().advance(60);
    EXPECT_EQ(requester().requests, 1);
}

}  // namespace
}  // namespace keystone
