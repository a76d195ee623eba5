/*
 * Runs queued blocks, timers and waiting coroutine tasks by due time, against a clock that the
 * loop keeps itself. Everything goes through enqueue; tick and advance then move the clock and let
 * runNext perform what is due. Timers re-queue themselves through scheduleFire, and a task's delay
 * is a block queued on the main loop that resumes it. Cancelling only marks an item or task, and
 * the mark is acted on when its turn comes.
 */
#include "platform/core/RunLoop.h"

#include <chrono>
#include <limits>

#include "platform/core/Log.h"

namespace core {
namespace {

// A tick that keeps finding due work after this many items is stuck in a loop of zero-delay
// re-scheduling; the rest waits for the next tick.
constexpr std::size_t kMaxItemsPerTick = 1'000'000;

std::shared_ptr<RunLoop>& mainSlot() {
    static std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>();
    return loop;
}

}  // namespace

TimeInterval monotonicNow() {
    using namespace std::chrono;
    // The first call sets the zero point, so results are seconds since then and unaffected by
    // changes to the wall clock.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

void WorkItem::perform() {
    if (!cancelled_ && block_) block_();
}

// May be called from the timer's own block: a repeating timer has already queued its next fire by
// then, and this cancels it.
void Timer::invalidate() {
    valid_ = false;
    if (pending_) pending_->cancel();
    pending_.reset();
}

RunLoop::RunLoop(TimeInterval start) : now_(start) {}

RunLoop& RunLoop::main() {
    return *mainSlot();
}

std::shared_ptr<RunLoop> RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
    auto previous = mainSlot();
    mainSlot() = std::move(loop);
    return previous;
}

void RunLoop::enqueue(TimeInterval due, WorkItemPtr item) {
    queue_.push(Entry{due, nextSequence_++, std::move(item)});
}

WorkItemPtr RunLoop::async(std::function<void()> block) {
    return asyncAfter(0, std::move(block));
}

WorkItemPtr RunLoop::asyncAfter(TimeInterval delay, std::function<void()> block) {
    auto item = std::make_shared<WorkItem>(std::move(block));
    asyncAfter(delay, item);
    return item;
}

void RunLoop::asyncAfter(TimeInterval delay, const WorkItemPtr& item) {
    // Counts from the loop's clock, not real time; a negative delay becomes zero.
    enqueue(now_ + (delay > 0 ? delay : 0), item);
}

TimerPtr RunLoop::scheduleTimer(TimeInterval interval, bool repeats,
                                std::function<void(Timer&)> block) {
    // A repeating timer needs a positive interval to make progress.
    if (repeats && interval <= 0) interval = 0.0001;
    TimerPtr timer(new Timer(interval, repeats, std::move(block)));
    timer->fireTime_ = now_ + (interval > 0 ? interval : 0);
    scheduleFire(timer);
    return timer;
}

void RunLoop::scheduleFire(const TimerPtr& timer) {
    // The timer owns the pending item, so a strong pointer here would form a cycle. The queue
    // therefore does not keep a timer alive, and dropping its last TimerPtr stops it.
    std::weak_ptr<Timer> weak = timer;
    timer->pending_ = std::make_shared<WorkItem>([this, weak] {
        auto t = weak.lock();
        if (!t || !t->valid_) return;
        t->pending_.reset();
        if (t->repeats_) {
            // The next fire comes at the next multiple of the interval after now.
            TimeInterval next = t->fireTime_ + t->interval_;
            // Missed fires are skipped, not made up: with interval 1, a fire due at 3 and the
            // clock at 5.5, next goes 4, 5, 6.
            while (next <= now_)
                next += t->interval_;
            t->fireTime_ = next;
            // Queued before the block runs, so that the block can still invalidate the timer.
            scheduleFire(t);
        } else {
            t->valid_ = false;
        }
        auto keep = t;  // the block may drop the last outside reference
        t->block_(*t);
    });
    enqueue(timer->fireTime_, timer->pending_);
}

void RunLoop::dropCancelled() {
    // Only cancelled items at the front go; others stay until they get there.
    while (!queue_.empty() && queue_.top().item->isCancelled())
        queue_.pop();
}

TimeInterval RunLoop::nextDueTime() {
    dropCancelled();
    return queue_.empty() ? std::numeric_limits<TimeInterval>::infinity() : queue_.top().due;
}

bool RunLoop::runNext(TimeInterval limit, bool moveClock) {
    dropCancelled();
    if (queue_.empty() || queue_.top().due > limit) return false;
    // Copied and popped before performing, because the block may add to the queue.
    Entry entry = queue_.top();
    queue_.pop();
    if (moveClock && entry.due > now_) now_ = entry.due;
    entry.item->perform();
    return true;
}

void RunLoop::tick(TimeInterval now) {
    // The clock does not run backwards. Zero-delay work queued by a block is due at this same time
    // and still runs in this tick.
    if (now > now_) now_ = now;
    std::size_t count = 0;
    while (runNext(now_, false)) {
        if (++count >= kMaxItemsPerTick) {
            defaultLog().error("Run loop tick stopped after %d items", count);
            break;
        }
    }
}

void RunLoop::advance(TimeInterval by) {
    TimeInterval target = now_ + (by > 0 ? by : 0);
    std::size_t count = 0;
    // The clock steps to each item's due time, so delays started inside a block count from there:
    // work queued at 0.2 with delay 0.1 runs before an item due at 0.5.
    while (runNext(target, true)) {
        if (++count >= kMaxItemsPerTick) {
            defaultLog().error("Run loop advance stopped after %d items", count);
            break;
        }
    }
    now_ = target;
}

ScopedRunLoop::ScopedRunLoop(TimeInterval start)
    : loop_(std::make_shared<RunLoop>(start)), previous_(RunLoop::setMain(loop_)) {}

// Scopes must end in reverse order of creation for the right loop to come back.
ScopedRunLoop::~ScopedRunLoop() {
    RunLoop::setMain(previous_);
}

void Task::cancel() {
    if (state_) state_->cancelled = true;
}

void Task::resume(const std::shared_ptr<State>& state) {
    if (!state->handle) return;
    if (state->cancelled) {
        auto handle = state->handle;
        // Cleared before destroy, so code run by the frame's destructors finds no handle to resume
        // or destroy again.
        state->handle = nullptr;
        state->done = true;
        handle.destroy();
        return;
    }
    state->handle.resume();
}

namespace {

// Resumes a waiting task once; a wait that never comes (its run loop went away) destroys the
// task's frame instead of leaking it.
struct Resumption {
    std::shared_ptr<Task::State> state;
    bool performed = false;
    ~Resumption() {
        if (performed || !state->handle) return;
        auto handle = state->handle;
        state->handle = nullptr;
        state->done = true;
        handle.destroy();
    }
};

}  // namespace

void DelayAwaiter::schedule(std::shared_ptr<Task::State> state) const {
    // Shared because std::function copies its callable; the destructor must act once, when the
    // last copy goes.
    auto resumption = std::make_shared<Resumption>();
    resumption->state = std::move(state);
    RunLoop::main().asyncAfter(seconds, [resumption] {
        // Set before resuming, since afterwards the frame may be finished or waiting on another
        // delay and is no longer this object's to destroy.
        resumption->performed = true;
        Task::resume(resumption->state);
    });
}

}  // namespace core
