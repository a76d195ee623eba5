/*
 * Checks that counting a session raises the number in the PersistentState handed to AppSession,
 * saves it, logs it and reports it through an optional callback. The tests look at the result from
 * two sides: the state object they hold shows the change in memory, while a fresh restore() shows
 * what was really saved. Each test gets a new fixture, so its count starts at zero.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/shell/AppSession.h"
#include "platform/core/Log.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace calc {
namespace {

using core::LogLevel;

class AppSessionTest : public testing::Test {
protected:
    test::MemoryStores stores_;
    core::LogCapture logs_;
};

TEST_F(AppSessionTest, CountsSavesLogsAndReports) {
    auto state = PersistentState::restore();
    AppSession session(state);
    std::vector<std::int64_t> reported;
    session.onSessionCountChanged = [&](std::int64_t count) {
        // The count is already saved when it is reported.
        EXPECT_EQ(PersistentState::restore()->sessionCount, count);
        reported.push_back(count);
    };
    session.incrementSessionCount();
    session.incrementSessionCount();
    EXPECT_EQ(state->sessionCount, 2);
    EXPECT_EQ(reported, (std::vector<std::int64_t>{1, 2}));
    // The first message comes from restore() finding nothing saved, so the capture must already
    // run by then; as a fixture member it does.
    EXPECT_EQ(
        logs_.messages("general", LogLevel::notice),
        (std::vector<std::string>{"App state, no data to restore", "Incremented session count: 1",
                                  "Incremented session count: 2"}));
}

TEST_F(AppSessionTest, FirstLaunchEndsWithOneSessionAndNoFirstRunLeft) {
    // Start-up as the controller runs it: restore, count the session, then leave the first run.
    auto state = PersistentState::restore();
    ASSERT_TRUE(state->isFirstRun);
    AppSession session(state);
    session.incrementSessionCount();
    // Counting saves the state but leaves the first-run flag alone; only the explicit change and
    // save below clear it.
    EXPECT_TRUE(PersistentState::restore()->isFirstRun);
    state->isFirstRun = false;
    state->save();

    auto next = PersistentState::restore();
    EXPECT_FALSE(next->isFirstRun);
    EXPECT_EQ(next->sessionCount, 1);

    // Each return to the foreground adds one.
    AppSession(next).incrementSessionCount();
    EXPECT_EQ(PersistentState::restore()->sessionCount, 2);
}

TEST_F(AppSessionTest, WorksWithoutCallback) {
    auto state = PersistentState::restore();
    AppSession session(state);
    session.incrementSessionCount();
    EXPECT_EQ(state->sessionCount, 1);
}

TEST_F(AppSessionTest, LargestCountDoesNotWrap) {
    auto state = PersistentState::restore();
    state->sessionCount = std::numeric_limits<std::int64_t>::max();
    AppSession(state).incrementSessionCount();
    EXPECT_EQ(state->sessionCount, std::numeric_limits<std::int64_t>::max());
    // The maximum was set in memory only, so finding it here proves that the call still saved,
    // though it had nothing to add.
    EXPECT_EQ(PersistentState::restore()->sessionCount, std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace calc
