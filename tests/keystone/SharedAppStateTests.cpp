/*
 * Tests of state kept in a store that several apps share. A bundle goes to configureSuiteName, and
 * the static functions called afterwards pick their store from the name it found there. When the
 * name is missing or the suite is refused, they use the standard store and log an error. The
 * fixture supplies the bundle, stores, clock and captured log, so the tests can compare raw keys
 * in either store with what the functions report.
 */
#include <gtest/gtest.h>

#include "keystone/SharedAppState.h"
#include "tests/keystone/KeystoneTestSupport.h"

namespace keystone {
namespace {

using core::LogLevel;
using test::kTestGroup;

class SharedAppStateTest : public testing::Test, protected test::ServiceFixture {
protected:
    std::vector<std::string> defaultErrors() const { return logs.messages("", LogLevel::error); }
};

TEST_F(SharedAppStateTest, SuiteNameComesFromTheBundle) {
    SharedAppState::configureSuiteName(bundle());
    EXPECT_EQ(SharedAppState::suiteName(), std::string(kTestGroup));
    EXPECT_EQ(logs.messages("", LogLevel::notice),
              std::vector<std::string>{"Set SharedAppState.suiteName=group.test.shared"});
    EXPECT_EQ(SharedAppState::sharedStore(), stores().suite(kTestGroup));
    EXPECT_TRUE(defaultErrors().empty());
}

struct MissingNameCase {
    const char* name;
    nlohmann::json info;
};

class MissingGroupName : public SharedAppStateTest,
                         public testing::WithParamInterface<MissingNameCase> {};

TEST_P(MissingGroupName, FallsBackToTheStandardStoreAndSaysSoOnEveryAccess) {
    core::Bundle withoutGroup("/nonexistent", GetParam().info);
    SharedAppState::configureSuiteName(withoutGroup);
    EXPECT_FALSE(SharedAppState::suiteName());
    EXPECT_EQ(defaultErrors(),
              std::vector<std::string>{"Missing suiteName when initializing SharedAppState"});
    // Drops the error logged while configuring, so the count further down covers the two accesses
    // alone.
    logs.clear();

    SharedAppState::markNotificationShown("promo", true);
    EXPECT_EQ(standard().boolValue("sharedappstate-notification-shown-promo)"), true);
    EXPECT_TRUE(SharedAppState::wasNotificationShown("promo"));
    // Two calls, two errors: one for the mark, however many keys it writes, and one for the read.
    EXPECT_EQ(defaultErrors(),
              std::vector<std::string>(2, "Missing user group name when restoring state"));
}

// A key that is absent and a key holding a number must end the same way, as no name at all. The
// names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingGroupName,
    testing::Values(MissingNameCase{"absent", {{"CFBundleIdentifier", "com.example.calculator"}}},
                    MissingNameCase{"not_text", {{"USER_GROUP_NAME", 12}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedAppStateTest, RefusedSuiteFallsBackToTheStandardStore) {
    stores().refuseSuite(std::string(kTestGroup));
    SharedAppState::configureSuiteName(bundle());
    logs.clear();
    EXPECT_EQ(SharedAppState::sharedStore(), stores().standardStore());
    SharedAppState::markNotificationShown("promo", false);
    EXPECT_EQ(standard().boolValue("sharedappstate-notification-shown-promo)"), true);
    // One error comes from sharedStore() and one from the mark, since the suite is looked up again
    // on each call.
    EXPECT_EQ(defaultErrors(),
              std::vector<std::string>(2, "No suite matching specified suite name"));
}

TEST_F(SharedAppStateTest, MarkingWritesTheSharedKeys) {
    SharedAppState::configureSuiteName(bundle());
    // Half a second has an exact binary form, so the date and the plain number can both be
    // compared for equality below.
    clock.set(core::Date::fromSecondsSince1970(1750000000.5));
    SharedAppState::markNotificationShown("lumio-app", true);

    EXPECT_EQ(group().boolValue("sharedappstate-notification-shown-lumio-app)"), true);
    EXPECT_EQ(group().dateValue("sharedappstate-notification-shown-date-lumio-app)"),
              core::Date::fromSecondsSince1970(1750000000.5));
    // The time is stored twice: as a date under the notification's own key, and as seconds under
    // one key common to all notifications.
    EXPECT_EQ(group().doubleValue("sharedappstate-notification-lastShownTime"), 1750000000.5);
    EXPECT_TRUE(SharedAppState::wasNotificationShown("lumio-app"));
    EXPECT_FALSE(SharedAppState::wasNotificationShown("other"));
    // Nothing lands in the app's own store.
    EXPECT_TRUE(standard().values().empty());
}

TEST_F(SharedAppStateTest, MarkingWithoutTheFlagLeavesTheLastShownTime) {
    SharedAppState::configureSuiteName(bundle());
    // A value planted beforehand shows both an overwrite and a removal; an empty store would not
    // reveal the latter.
    group().setDouble(SharedAppState::kLastShownTimeKey, 5);
    SharedAppState::markNotificationShown("promo", false);
    EXPECT_EQ(group().doubleValue(SharedAppState::kLastShownTimeKey), 5);
    EXPECT_EQ(group().boolValue("sharedappstate-notification-shown-promo)"), true);
}

TEST_F(SharedAppStateTest, AnotherAppsMarkReadsAsShown) {
    // Written straight into the group store, with no date beside it: the boolean alone decides the
    // answer.
    group().setBool("sharedappstate-notification-shown-promo)", true);
    SharedAppState::configureSuiteName(bundle());
    EXPECT_TRUE(SharedAppState::wasNotificationShown("promo"));
    // The exact key form counts: without the ")" it is another key.
    group().setBool("sharedappstate-notification-shown-bare", true);
    EXPECT_FALSE(SharedAppState::wasNotificationShown("bare"));
}

}  // namespace
}  // namespace keystone
