/*
 * Drives a run loop by hand to check queued work, timers and coroutine tasks at times the tests
 * choose. Work waits in the loop until tick, which takes a point in time, or advance, which takes
 * an amount to move on by. Tasks wait through delay, so their tests first install a ScopedRunLoop
 * as the main loop and then advance it. The callbacks capture local variables by reference, which
 * works because the loop is advanced within the same test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/RunLoop.h"

namespace core {
namespace {

TEST(RunLoop, OrdersByDueTimeThenSubmission) {
    RunLoop loop;
    std::string order;
    loop.asyncAfter(0.2, [&] { order += "c"; });
    loop.async([&] { order += "a"; });
    loop.asyncAfter(0.1, [&] { order += "b1"; });
    loop.asyncAfter(0.1, [&] { order += "b2"; });
    loop.async([&] { order += "a2"; });
    // Just the two items due at time 0 run. The tick to 1.0 then runs b1 and b2, both due at 0.1,
    // in the order they were submitted, and c last although it was submitted first.
    loop.tick(0.05);
    EXPECT_EQ(order, "aa2");
    loop.tick(1.0);
    EXPECT_EQ(order, "aa2b1b2c");
}

TEST(RunLoop, TickRunsWorkScheduledWhileRunning) {
    RunLoop loop;
    std::vector<std::string> order;
    loop.async([&] {
        order.push_back("first");
        // Due at once, so it still runs within the tick that is under way; the item due at 5 is
        // the one left pending.
        loop.async([&] { order.push_back("nested"); });
        loop.asyncAfter(5, [&] { order.push_back("later"); });
    });
    loop.tick(0);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "nested"}));
    EXPECT_EQ(loop.pendingCount(), 1u);
}

TEST(RunLoop, AdvanceRunsEachItemAtItsOwnTime) {
    RunLoop loop;
    std::vector<double> times;
    loop.asyncAfter(0.5, [&] {
        times.push_back(loop.now());
        loop.asyncAfter(0.5, [&] { times.push_back(loop.now()); });
    });
    loop.asyncAfter(2.0, [&] { times.push_back(loop.now()); });
    // While an item runs, the clock shows its due time and not the target. The first runs at 0.5
    // and queues another for 0.5 + 0.5 = 1.0, which is still within 1.5 and so runs in the same
    // call.
    loop.advance(1.5);
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0}));
    EXPECT_DOUBLE_EQ(loop.now(), 1.5);
    loop.advance(10);
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0, 2.0}));
    // The clock ends at the full target, 1.5 + 10, and not at the last item's 2.0.
    EXPECT_DOUBLE_EQ(loop.now(), 11.5);
}

TEST(RunLoop, CancelledItemsDoNotRun) {
    RunLoop loop;
    int runs = 0;
    auto item = loop.asyncAfter(1, [&] { ++runs; });
    auto other = std::make_shared<WorkItem>([&] { runs += 10; });
    loop.asyncAfter(2, other);
    item->cancel();
    // The cancelled item due at 1 no longer counts, so the next due time is that of the other
    // item.
    EXPECT_DOUBLE_EQ(loop.nextDueTime(), 2.0);
    other->cancel();
    loop.advance(5);
    EXPECT_EQ(runs, 0);
    // With nothing left to run, the next due time is infinity.
    EXPECT_TRUE(std::isinf(loop.nextDueTime()));
}

TEST(RunLoop, TimeNeverGoesBack) {
    RunLoop loop(10);
    loop.tick(5);
    EXPECT_DOUBLE_EQ(loop.now(), 10);
    loop.advance(-1);
    EXPECT_DOUBLE_EQ(loop.now(), 10);
}

TEST(Timer, OneShotFiresOnceAndBecomesInvalid) {
    RunLoop loop;
    int fires = 0;
    auto timer = loop.scheduleTimer(10, false, [&](Timer&) { ++fires; });
    loop.advance(9.9);
    EXPECT_EQ(fires, 0);
    loop.advance(0.2);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->isValid());
    loop.advance(100);
    EXPECT_EQ(fires, 1);
}

TEST(Timer, RepeatingFiresEachIntervalUntilInvalidated) {
    RunLoop loop;
    std::vector<double> times;
    auto timer = loop.scheduleTimer(0.25, true, [&](Timer& t) {
        times.push_back(loop.now());
        // A timer may be invalidated from inside its own callback. The third fire, at 0.75, is
        // then the last, although the loop goes on to 2.
        if (times.size() == 3) t.invalidate();
    });
    loop.advance(2);
    EXPECT_EQ(times, (std::vector<double>{0.25, 0.5, 0.75}));
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, LateRepeatingTimerSkipsMissedFires) {
    RunLoop loop;
    int fires = 0;
    auto timer = loop.scheduleTimer(1, true, [&](Timer&) { ++fires; });
    loop.tick(3.5);  // a frame that comes very late
    EXPECT_EQ(fires, 1);
    // The fires due at 1, 2 and 3 collapse into one. The next keeps to the original one-second
    // steps, at 4.0, and is not counted from the late tick, which would give 4.5.
    EXPECT_DOUBLE_EQ(timer->fireTime(), 4.0);
    loop.tick(4.0);
    EXPECT_EQ(fires, 2);
}

TEST(Timer, InvalidatedBeforeFiringNeverRuns) {
    RunLoop loop;
    int fires = 0;
    auto timer = loop.scheduleTimer(1, false, [&](Timer&) { ++fires; });
    timer->invalidate();
    loop.advance(2);
    EXPECT_EQ(fires, 0);
}

// The loop does not keep a timer alive: the returned handle dies at the end of its statement and
// the timer with it. Callers must hold the handle for as long as they want fires.
TEST(Timer, DroppedTimerStopsFiring) {
    RunLoop loop;
    int fires = 0;
    loop.scheduleTimer(1, true, [&](Timer&) { ++fires; });  // nobody keeps it
    loop.advance(3);
    EXPECT_EQ(fires, 0);
}

// The log is held by reference across the waits, so it must outlive the task.
Task waitTwice(std::vector<double>& log) {
    log.push_back(RunLoop::main().now());
    co_await delay(0.5);
    log.push_back(RunLoop::main().now());
    co_await delay(0.5);
    log.push_back(RunLoop::main().now());
}

TEST(Task, WaitsWithoutBlocking) {
    ScopedRunLoop scoped;
    std::vector<double> log;
    Task task = waitTwice(log);
    EXPECT_EQ(log, std::vector<double>{0.0});  // ran up to its first wait
    EXPECT_FALSE(task.isDone());
    scoped.loop().advance(0.5);
    EXPECT_EQ(log, (std::vector<double>{0.0, 0.5}));
    // The loop moves to 1.5, but the second wait ends at 1.0, and that is the time the task logs.
    scoped.loop().advance(1);
    EXPECT_EQ(log, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_TRUE(task.isDone());
}

// Reports the destruction of a coroutine's locals through a bool that lives outside the coroutine
// and can be read after its frame is gone.
struct Flag {
    bool* destroyed;
    ~Flag() { *destroyed = true; }
};

Task cancellable(int& steps, bool& destroyed) {
    Flag flag{&destroyed};
    ++steps;
    co_await delay(1);
    ++steps;
}

TEST(Task, CancelStopsAtNextWaitAndDestroysLocals) {
    ScopedRunLoop scoped;
    int steps = 0;
    bool destroyed = false;
    Task task = cancellable(steps, destroyed);
    task.cancel();
    scoped.loop().advance(2);
    // The task had taken its first step before cancel was called; the step after the wait never
    // runs, even though the loop passes its due time.
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(task.isDone());
}

TEST(Task, PendingWaitOfADestroyedLoopDoesNotLeak) {
    int steps = 0;
    bool destroyed = false;
    {
        ScopedRunLoop scoped;
        // Locals are destroyed in reverse order, so the task goes before the loop, while its wait
        // is still pending. steps and destroyed are declared outside the block because they are
        // read after both have gone.
        Task task = cancellable(steps, destroyed);
    }
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(destroyed);
}

TEST(ScopedRunLoop, ReplacesAndRestoresMain) {
    RunLoop* before = &RunLoop::main();
    {
        ScopedRunLoop scoped(100);
        EXPECT_EQ(&RunLoop::main(), &scoped.loop());
        EXPECT_DOUBLE_EQ(RunLoop::main().now(), 100);
    }
    EXPECT_EQ(&RunLoop::main(), before);
}

}  // namespace
}  // namespace core
