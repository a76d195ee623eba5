#pragma once

// Fires onIdle once the user has left the app alone for a while: a one-shot timer on the run
// loop, restarted by reset() on every input. It owns only its timer; what counts as input (the
// controller calls reset()) and what idling does (onIdle) are left to the owner.

#include <functional>
#include <memory>

#include "platform/core/Passkey.h"
#include "platform/core/RunLoop.h"

namespace calc {

class IdleTimer : public std::enable_shared_from_this<IdleTimer> {
public:
    // Seconds without input before onIdle.
    static constexpr double kDefaultInterval = 20;

    // Armed at once.
    static std::shared_ptr<IdleTimer> make(double interval = kDefaultInterval);
    IdleTimer(core::Passkey<IdleTimer>, double interval);
    ~IdleTimer();

    std::function<void()> onIdle;
    // When false, the timer still runs but firing does nothing.
    bool enabled = true;

    // Starts the wait again from now (after any input); also re-arms after a fire.
    void reset();
    // Stops the timer for good (until the next reset()).
    void invalidate();

    double interval() const { return interval_; }
    const core::TimerPtr& idleTimer() const { return idleTimer_; }

private:
    void fire();

    double interval_;
    core::TimerPtr idleTimer_;
};

}  // namespace calc
