/*
 * Decides when a notice may be offered and checks what each showing leaves in the app's own store
 * and in the group store. Tests set the date clock by hand, ask shouldShow or call the marking
 * methods, then read the raw keys back, so the key spelling is part of what is tested. A refusal
 * can come from the notice's own mark, another counted notice within a day, or the notice's time
 * window. The last part covers local midnights, on which the built-in notices' expiry dates rest,
 * and those notices themselves.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "keystone/FrameworkStrings.h"
#include "keystone/NotificationV2.h"
#include "tests/keystone/KeystoneTestSupport.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace keystone {
namespace {

using Type = NotificationV2::PresentationType;

constexpr double kDay = 86400;

// By default a notice is shown once and keeps its records in the app's own store. It has no begin
// or expiry date, so no time window gets in the way unless a test sets one.
NotificationV2 notice(std::string id, Type type = Type::single, bool shared = false) {
    NotificationV2 made;
    made.id = std::move(id);
    made.title = "Title";
    made.body = "Body";
    made.link = {"go", "Go", NotificationV2::Link::Style::primary};
    made.presentationType = type;
    made.recordShownInSharedAppState = shared;
    return made;
}

// Each test starts with empty stores. The group suite is named from the test bundle, the same one
// group() reads; the fixture's destructor resets that name, so it does not leak into the next
// test.
class NoticeRules : public testing::Test, protected test::ServiceFixture {
protected:
    NoticeRules() { SharedAppState::configureSuiteName(bundle()); }

    double nowSince1970() const { return clock.now().secondsSince1970(); }
};

TEST_F(NoticeRules, SingleNoticeIsShownOnceAndRecorded) {
    auto promo = notice("promo");
    // The first argument asks for the showing to be recorded, the second forces it past the rules.
    EXPECT_TRUE(promo.shouldShow(true, false));
    EXPECT_EQ(standard().boolValue("notification-shown-promo)"), true);
    EXPECT_EQ(standard().dateValue("notification-shown-date-promo)"), clock.now());
    EXPECT_EQ(standard().doubleValue("notification-lastShownTime"), nowSince1970());

    // Thirty days is far beyond the one-a-day limit, so the refusal can only come from the
    // notice's own mark.
    clock.advance(30 * kDay);
    EXPECT_FALSE(promo.shouldShow(true, false));
    EXPECT_TRUE(promo.wasShown());
}

// The limit spans different notices: showing "first" holds back "second", which has no mark of its
// own.
TEST_F(NoticeRules, OneCountedNoticeADay) {
    ASSERT_TRUE(notice("first").shouldShow(true, false));
    struct Step {
        double after;
        bool shown;
    };
    // Exactly one day later still counts as recent.
    for (Step step : {Step{1, false}, Step{kDay - 1, false}, Step{kDay, false}}) {
        // Each step is measured from the recorded showing, not from the step before. This works
        // because a refused notice leaves the last shown time alone; otherwise the steps would add
        // up.
        clock.set(core::Date::fromSecondsSince1970(
            standard().doubleValue("notification-lastShownTime").value() + step.after));
        EXPECT_EQ(notice("second").shouldShow(true, false), step.shown) << step.after;
        EXPECT_TRUE(NotificationV2::shownRecently()) << step.after;
    }
    // The clock stands at exactly 86400 seconds after the showing, so one more second makes 86401
    // and ends the recent period.
    clock.advance(1);
    EXPECT_FALSE(NotificationV2::shownRecently());
    EXPECT_TRUE(notice("second").shouldShow(true, false));
}

TEST_F(NoticeRules, NothingShownIsNotRecent) {
    EXPECT_FALSE(NotificationV2::shownRecently());
}

// After 60 seconds both the notice's own mark and the daily limit would refuse it, and force
// overrides both. The records then move to the new time, which also restarts the daily limit.
TEST_F(NoticeRules, ForcedNoticeIsShownAgainAndMarkedAgain) {
    auto promo = notice("promo");
    ASSERT_TRUE(promo.shouldShow(true, false));
    clock.advance(60);
    EXPECT_TRUE(promo.shouldShow(true, true));
    EXPECT_EQ(standard().dateValue("notification-shown-date-promo)"), clock.now());
    EXPECT_EQ(standard().doubleValue("notification-lastShownTime"), nowSince1970());
}

TEST_F(NoticeRules, ForcedWithoutRecordWritesNothing) {
    // The notice is a shared one, so a stray record would turn up in either store; both have to
    // stay empty.
    EXPECT_TRUE(notice("promo", Type::single, true).shouldShow(false, true));
    EXPECT_TRUE(standard().values().empty());
    EXPECT_TRUE(group().values().empty());
}

// Another notice is shown first, so the daily limit is in force and has to be passed over. The
// records of that showing must stay exactly as they were: a changed last shown time would stretch
// the limit for others.
TEST_F(NoticeRules, AlwaysNoticeIsShownEveryTimeAndLeavesNoRecord) {
    auto always = notice("tip", Type::always, true);
    ASSERT_TRUE(notice("other").shouldShow(true, false));
    auto before = standard().values();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(always.shouldShow(true, false));
    }
    EXPECT_EQ(standard().values(), before);
    EXPECT_TRUE(group().values().empty());
}

// Asking first and recording once the screen is up leaves the same records as asking with
// record set.
struct RecordingCase {
    const char* name;
    Type type;
    bool force;
};
// Has no fixture as a base, because each test needs two separate sets of services, one after the
// other.
class RecordShowing : public testing::TestWithParam<RecordingCase> {};

TEST_P(RecordShowing, LeavesWhatARecordingOfferLeaves) {
    // Runs one offer on fresh services and returns the contents of both stores. The fixture ends
    // with the call, so the two runs share no records. The checks inside are EXPECT ones, since
    // ASSERT cannot be used in a function that returns a value.
    auto recordsOf = [](bool askWithRecord) {
        test::ServiceFixture services;
        SharedAppState::configureSuiteName(services.bundle());
        auto offered = notice("promo", GetParam().type, true);
        if (askWithRecord) {
            EXPECT_TRUE(offered.shouldShow(true, GetParam().force));
        } else {
            EXPECT_TRUE(offered.shouldShow(false, GetParam().force));
            EXPECT_TRUE(services.standard().values().empty());
            // recordShowing has to be told of the force as well: an always notice is recorded when
            // forced and leaves nothing otherwise.
            offered.recordShowing(GetParam().force);
        }
        return std::make_pair(services.standard().values(), services.group().values());
    };
    // The stored dates are compared too, so both runs have to read the same time from their
    // clocks.
    auto recorded = recordsOf(true);
    EXPECT_EQ(recordsOf(false), recorded);
    EXPECT_EQ(recorded.first.empty(), GetParam().type == Type::always && !GetParam().force);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordShowing,
                         testing::Values(RecordingCase{"single", Type::single, false},
                                         RecordingCase{"single_forced", Type::single, true},
                                         RecordingCase{"always", Type::always, false},
                                         RecordingCase{"always_forced", Type::always, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Asking twice without recording gives the same answer both times, as the first question leaves no
// mark behind.
TEST_F(NoticeRules, UnrecordedOfferLeavesNoTrace) {
    EXPECT_TRUE(notice("promo").shouldShow(false, false));
    EXPECT_TRUE(standard().values().empty());
    EXPECT_TRUE(notice("promo").shouldShow(false, false));
}

// Offsets are in seconds from the clock's present time, negative ones in the past. An unset offset
// leaves that end of the window open, which is not the same as 0.
struct WindowCase {
    const char* name;
    std::optional<double> beginsIn;
    std::optional<double> expiresIn;
    bool shown;
};

// NoticeRules is already a gtest test class, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class NoticeWindow : public NoticeRules, public testing::WithParamInterface<WindowCase> {};

TEST_P(NoticeWindow, DecidesAndOnlyAShownNoticeIsRecorded) {
    const WindowCase& c = GetParam();
    auto promo = notice("promo");
    if (c.beginsIn) promo.begins = clock.now().addingTimeInterval(*c.beginsIn);
    if (c.expiresIn) promo.expires = clock.now().addingTimeInterval(*c.expiresIn);
    EXPECT_EQ(promo.shouldShow(true, false), c.shown);
    EXPECT_EQ(promo.wasShown(), c.shown);
    EXPECT_EQ(standard().hasKey("notification-lastShownTime"), c.shown);
}

// Both ends belong to the window: offset 0 is shown for begin and for expiry, while one second
// outside either end is refused.
INSTANTIATE_TEST_SUITE_P(Table, NoticeWindow,
                         testing::Values(WindowCase{"no_window", std::nullopt, std::nullopt, true},
                                         WindowCase{"begins_later", 1, std::nullopt, false},
                                         WindowCase{"begins_now", 0, std::nullopt, true},
                                         WindowCase{"began", -kDay, kDay, true},
                                         WindowCase{"expired", std::nullopt, -1, false},
                                         WindowCase{"expires_now", std::nullopt, 0, true},
                                         WindowCase{"not_yet_and_expired", 10, -10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the group store holds the mark, as if a sibling app had written it. The app's own store is
// empty, so the refusal has to come from the group.
TEST_F(NoticeRules, SharedNoticeMarkedByAnotherAppIsRefusedHere) {
    group().setBool("sharedappstate-notification-shown-promo)", true);
    auto shared = notice("promo", Type::single, true);
    EXPECT_TRUE(shared.wasShown());
    EXPECT_FALSE(shared.shouldShow(true, false));
    // A notice that keeps its bookkeeping to itself does not look at the group.
    EXPECT_FALSE(notice("promo").wasShown());
}

// The group keys are the local keys with "sharedappstate-" in front, and both stores get all three
// records: the mark, its date and the last shown time.
TEST_F(NoticeRules, SharedNoticeIsRecordedInBothStores) {
    auto shared = notice("promo", Type::single, true);
    ASSERT_TRUE(shared.shouldShow(true, false));
    EXPECT_EQ(standard().boolValue("notification-shown-promo)"), true);
    EXPECT_EQ(group().boolValue("sharedappstate-notification-shown-promo)"), true);
    EXPECT_EQ(group().dateValue("sharedappstate-notification-shown-date-promo)"), clock.now());
    EXPECT_EQ(group().doubleValue("sharedappstate-notification-lastShownTime"), nowSince1970());
}

TEST_F(NoticeRules, LocalNoticeLeavesTheGroupAlone) {
    ASSERT_TRUE(notice("promo").shouldShow(true, false));
    EXPECT_TRUE(group().values().empty());
}

// Marks the notice as seen without counting it as a showing: the mark and its date are written,
// the last shown time is not. A later call keeps the first date.
TEST_F(NoticeRules, MarkShownIfNewMarksOnceWithoutTheLastShownTime) {
    auto shared = notice("promo", Type::single, true);
    shared.markShownIfNew();
    core::Date first = clock.now();
    EXPECT_TRUE(shared.wasShown());
    EXPECT_FALSE(standard().hasKey("notification-lastShownTime"));
    EXPECT_FALSE(group().hasKey("sharedappstate-notification-lastShownTime"));
    EXPECT_EQ(group().boolValue("sharedappstate-notification-shown-promo)"), true);

    clock.advance(100);
    shared.markShownIfNew();
    EXPECT_EQ(standard().dateValue("notification-shown-date-promo)"), first);
}

// These keys are what finds existing records, so changing even the closing parenthesis would make
// notices already shown look new.
TEST(NoticeKeys, EndInAClosingParenthesis) {
    EXPECT_EQ(NotificationV2::shownKey("lumio-app"), "notification-shown-lumio-app)");
    EXPECT_EQ(NotificationV2::shownDateKey("lumio-app"), "notification-shown-date-lumio-app)");
    EXPECT_EQ(SharedAppState::shownKey("lumio-app"),
              "sharedappstate-notification-shown-lumio-app)");
    EXPECT_EQ(SharedAppState::shownDateKey("lumio-app"),
              "sharedappstate-notification-shown-date-lumio-app)");
}

// Local midnights depend on the time zone; each case sets TZ for itself.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone) {
        // The list type is spelled out because emplace cannot deduce it from nested braces. The
        // tzset call that follows makes the C library take up the new TZ.
        environment_.emplace(
            std::initializer_list<std::pair<const char*, const char*>>{{"TZ", zone}});
        tzset();
    }
    ~LocalTimeZone() {
        // The override has to end before tzset, or the C library would read the test's zone again.
        // That is why the environment sits in an optional: a plain member would be destroyed only
        // after this body.
        environment_.reset();
        tzset();
    }

private:
    std::optional<core::test::ScopedEnvironment> environment_;
};

struct MidnightCase {
    const char* zone;
    int year, month, day;
    double utcSeconds;
};

class LocalMidnights : public testing::TestWithParam<MidnightCase> {};

TEST_P(LocalMidnights, FollowTheTimeZone) {
    const MidnightCase& c = GetParam();
    LocalTimeZone zone(c.zone);
    // Zones west of Greenwich reach midnight later in UTC and those east of it earlier, hence plus
    // four hours for New York and minus two for Berlin in July. Whole seconds of this size are
    // exact in a double, so plain equality works.
    EXPECT_EQ(localMidnight(c.year, c.month, c.day).secondsSince1970(), c.utcSeconds) << c.zone;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocalMidnights,
    testing::Values(
        // 2025-07-01T00:00:00Z = 1751328000; summer time in New York and Berlin.
        MidnightCase{"UTC", 2025, 7, 1, 1751328000},
        MidnightCase{"America/New_York", 2025, 7, 1, 1751328000 + 4 * 3600},
        MidnightCase{"Europe/Berlin", 2025, 7, 1, 1751328000 - 2 * 3600},
        // 2025-03-25T00:00:00Z = 1742860800; Berlin is still on winter time.
        MidnightCase{"Europe/Berlin", 2025, 3, 25, 1742860800 - 3600}));

class BuiltInNotices : public NoticeRules {};

TEST_F(BuiltInNotices, LumioAppAdvertisesTheOtherAppUntilJuly2025) {
    // Set before the notice is made, so its expiry and the midnights computed below belong to the
    // same zone.
    LocalTimeZone zone("Europe/Berlin");
    auto lumio = NotificationV2::lumioApp();
    EXPECT_EQ(lumio.id, "lumio-app");
    EXPECT_EQ(lumio.title, "Meet Lumio");
    EXPECT_EQ(lumio.body, frameworkLocalized("lumio_app_notification_description"));
    // The check before this one would also hold if the lookup merely returned its key, so that
    // outcome is ruled out here.
    EXPECT_NE(lumio.body, "lumio_app_notification_description");
    EXPECT_EQ(lumio.link.id, "lumio-app");
    EXPECT_EQ(lumio.link.title, "Get it");
    EXPECT_EQ(lumio.link.style, NotificationV2::Link::Style::primary);
    EXPECT_EQ(lumio.frameworkImageName, "message-lumioapp");
    EXPECT_FALSE(lumio.imageName);
    EXPECT_EQ(lumio.presentationType, Type::single);
    EXPECT_TRUE(lumio.recordShownInSharedAppState);
    EXPECT_FALSE(lumio.begins);
    EXPECT_EQ(lumio.expires, localMidnight(2025, 7, 1));
    EXPECT_FALSE(lumio.color);

    // One second on either side of the expiry. Neither question records anything, so the second
    // refusal cannot come from a mark left by the first.
    clock.set(localMidnight(2025, 7, 1).addingTimeInterval(-1));
    EXPECT_TRUE(lumio.shouldShow(false, false));
    clock.set(localMidnight(2025, 7, 1).addingTimeInterval(1));
    EXPECT_FALSE(lumio.shouldShow(false, false));
}

TEST_F(BuiltInNotices, BricksSkinUsesAnAppPicture) {
    auto bricks = NotificationV2::bricksSkin();
    EXPECT_EQ(bricks.id, "bricks-skin");
    EXPECT_EQ(bricks.title, "New skin: Bricks");
    EXPECT_EQ(bricks.link.id, "bricks-skin");
    // This picture is looked up in the app's own bundle, so the framework name has to stay empty.
    EXPECT_EQ(bricks.imageName, "message-bricks");
    EXPECT_FALSE(bricks.frameworkImageName);
    EXPECT_TRUE(bricks.recordShownInSharedAppState);
    EXPECT_EQ(bricks.expires, localMidnight(2025, 3, 25));
}

}  // namespace
}  // namespace keystone
