#pragma once

// The single UI thread's run loop and main queue. Work is ordered by due time, then by
// submission order; one tick(now) runs everything due, including work scheduled while it runs.
// Time is the loop's own: hosts tick it from a monotonic clock once a frame, tests advance it
// virtually, so a 10 s timer is an instant, deterministic step. Everything time-based reads
// RunLoop::main().now(); nothing blocks or sleeps.

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "platform/core/Compat.h"

namespace core {

// Seconds, as a double (sub-millisecond precision for the lifetime of any process).
using TimeInterval = double;

// Monotonic seconds since the first call, for hosts.
TimeInterval monotonicNow();

// A block on the queue that can be cancelled before it runs.
class WorkItem {
public:
    explicit WorkItem(std::function<void()> block) : block_(std::move(block)) {}
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    // Runs the block unless cancelled.
    void perform();

private:
    std::function<void()> block_;
    bool cancelled_ = false;
};
using WorkItemPtr = std::shared_ptr<WorkItem>;

class RunLoop;

// A one-shot or repeating timer. A repeating timer that falls behind fires once and skips the
// missed fires, as platform timers do.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    void invalidate();
    bool isValid() const { return valid_; }
    TimeInterval interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    TimeInterval fireTime() const { return fireTime_; }

private:
    friend class RunLoop;
    Timer(TimeInterval interval, bool repeats, std::function<void(Timer&)> block)
        : interval_(interval), repeats_(repeats), block_(std::move(block)) {}

    TimeInterval interval_;
    bool repeats_;
    std::function<void(Timer&)> block_;
    TimeInterval fireTime_ = 0;
    bool valid_ = true;
    WorkItemPtr pending_;
};
using TimerPtr = std::shared_ptr<Timer>;

class RunLoop {
public:
    explicit RunLoop(TimeInterval start = 0);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The process's UI run loop. Hosts and tests may replace it (see ScopedRunLoop).
    static RunLoop& main();
    static std::shared_ptr<RunLoop> setMain(std::shared_ptr<RunLoop> loop);

    // The loop's current time: the time of the tick (or of the due item while advancing).
    TimeInterval now() const { return now_; }

    WorkItemPtr async(std::function<void()> block);
    WorkItemPtr asyncAfter(TimeInterval delay, std::function<void()> block);
    void asyncAfter(TimeInterval delay, const WorkItemPtr& item);
    TimerPtr scheduleTimer(TimeInterval interval, bool repeats, std::function<void(Timer&)> block);

    // Runs everything due at or before `now` (which never moves time backwards).
    void tick(TimeInterval now);
    // Virtual time: moves the clock forward by `by`, stopping at each due item to run it at its
    // own time.
    void advance(TimeInterval by);
    // Runs what is due now without moving time.
    void runDue() { tick(now_); }

    // Due time of the earliest pending item, or infinity.
    TimeInterval nextDueTime();
    std::size_t pendingCount() const { return queue_.size(); }

private:
    struct Entry {
        TimeInterval due;
        std::uint64_t sequence;
        WorkItemPtr item;
        bool operator>(const Entry& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    void enqueue(TimeInterval due, WorkItemPtr item);
    void scheduleFire(const TimerPtr& timer);
    // Runs the earliest item when it is due by `limit`; false when none is.
    bool runNext(TimeInterval limit, bool moveClock);
    void dropCancelled();

    TimeInterval now_;
    std::uint64_t nextSequence_ = 0;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
};

// Installs a fresh main run loop (virtual time from 0) for its lifetime; for tests.
class ScopedRunLoop {
public:
    explicit ScopedRunLoop(TimeInterval start = 0);
    ~ScopedRunLoop();
    ScopedRunLoop(const ScopedRunLoop&) = delete;
    ScopedRunLoop& operator=(const ScopedRunLoop&) = delete;
    RunLoop& loop() { return *loop_; }

private:
    std::shared_ptr<RunLoop> loop_;
    std::shared_ptr<RunLoop> previous_;
};

// A coroutine that runs on the main run loop and waits without blocking:
//
//   core::Task load() { co_await core::delay(0.5); ... }
//
// It starts at once and runs until its first wait. cancel() stops it at its next wait (the
// frame and its locals are destroyed then).
class Task {
public:
    struct State {
        core::coroutine_handle<> handle;
        bool cancelled = false;
        bool done = false;
    };
    struct promise_type {
        std::shared_ptr<State> state = std::make_shared<State>();
        Task get_return_object() {
            state->handle = core::coroutine_handle<promise_type>::from_promise(*this);
            return Task(state);
        }
        core::suspend_never initial_suspend() noexcept { return {}; }
        core::suspend_never final_suspend() noexcept {
            state->done = true;
            state->handle = nullptr;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Task() = default;
    void cancel();
    bool isDone() const { return !state_ || state_->done; }
    bool isCancelled() const { return state_ && state_->cancelled; }

    // Resumes the coroutine of `state` unless it was cancelled, in which case it is destroyed.
    static void resume(const std::shared_ptr<State>& state);

private:
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// co_await delay(seconds): resumes on the main run loop after `seconds` of its time.
struct DelayAwaiter {
    TimeInterval seconds;
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(core::coroutine_handle<Promise> handle) {
        schedule(handle.promise().state);
    }
    void await_resume() const noexcept {}
    void schedule(std::shared_ptr<Task::State> state) const;
};
inline DelayAwaiter delay(TimeInterval seconds) {
    return DelayAwaiter{seconds};
}
// co_await nextTurn(): resumes in a later turn of the main queue.
inline DelayAwaiter nextTurn() {
    return DelayAwaiter{0};
}

}  // namespace core
