/*
 * Holds at most one pending timer, cancelling the old one before scheduling the next.
 */
#include "app/shell/IdleTimer.h"

namespace calc {

std::shared_ptr<IdleTimer> IdleTimer::make(double interval) {
    auto timer = std::make_shared<IdleTimer>(core::Passkey<IdleTimer>{}, interval);
    // Arming waits until here because weak_from_this() is still empty inside the constructor.
    timer->reset();
    return timer;
}

IdleTimer::IdleTimer(core::Passkey<IdleTimer>, double interval) : interval_(interval) {}

IdleTimer::~IdleTimer() {
    invalidate();
}

void IdleTimer::reset() {
    invalidate();
    std::weak_ptr<IdleTimer> weak = weak_from_this();
    idleTimer_ = core::RunLoop::main().scheduleTimer(interval_, false, [weak](core::Timer&) {
        if (auto self = weak.lock()) self->fire();
    });
}

void IdleTimer::invalidate() {
    if (idleTimer_) idleTimer_->invalidate();
    idleTimer_.reset();
}

void IdleTimer::fire() {
    // Cleared before the callback, so a reset() made within onIdle keeps its new timer.
    idleTimer_.reset();
    if (enabled && onIdle) onIdle();
}

}  // namespace calc
