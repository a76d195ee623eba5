/*
 * Checks when the idle callback runs, using a run loop whose time the tests advance by hand.
 * Timers come from makeTimer, which counts their callbacks in the fixture, and wait moves the
 * clock, so no test really sleeps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/IdleTimer.h"
#include "platform/core/RunLoop.h"

namespace calc {
namespace {

class IdleTimerTest : public ::testing::Test {
protected:
    core::ScopedRunLoop runLoop;
    int idles = 0;

    std::shared_ptr<IdleTimer> makeTimer() {
        auto timer = IdleTimer::make();
        timer->onIdle = [this] { ++idles; };
        return timer;
    }
    void wait(double seconds) { runLoop.loop().advance(seconds); }
};

TEST_F(IdleTimerTest, FiresOnceAfterTwentySecondsWithoutInput) {
    auto timer = makeTimer();
    EXPECT_TRUE(timer->enabled);
    wait(19.9);
    EXPECT_EQ(idles, 0);
    wait(0.1);
    EXPECT_EQ(idles, 1);
    wait(100);
    EXPECT_EQ(idles, 1);
}

// The reset at 15 s moves the deadline from 20 to 35, so 34 s is still quiet. The timer fires at
// 35, and the next reset leads to a second fire at 55.
TEST_F(IdleTimerTest, InputPostponesItAndRearmsItAfterAFire) {
    auto timer = makeTimer();
    wait(15);
    timer->reset();
    wait(19);
    EXPECT_EQ(idles, 0);
    wait(1);
    EXPECT_EQ(idles, 1);
    timer->reset();
    wait(20);
    EXPECT_EQ(idles, 2);
}

TEST_F(IdleTimerTest, DisabledInvalidatedOrDestroyedTimersStayQuiet) {
    auto disabled = makeTimer();
    disabled->enabled = false;
    auto invalidated = makeTimer();
    invalidated->invalidate();
    EXPECT_FALSE(invalidated->idleTimer());
    auto destroyed = makeTimer();
    // This is the shared_ptr's reset, not IdleTimer's: it drops the test's reference instead of
    // restarting the wait.
    destroyed.reset();
    wait(60);
    EXPECT_EQ(idles, 0);

    // Enabled again, it idles after the next full wait.
    disabled->enabled = true;
    disabled->reset();
    wait(20);
    EXPECT_EQ(idles, 1);
}

}  // namespace
}  // namespace calc
