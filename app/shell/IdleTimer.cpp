#include "app/shell/IdleTimer.h"

namespace calc {

std::shared_ptr<IdleTimer> IdleTimer::make(double interval) {
    auto timer = std::make_shared<IdleTimer>(interval);
    timer->reset();
    return timer;
}

IdleTimer::IdleTimer(double interval) : interval_(interval) {}

IdleTimer::~IdleTimer() {
    invalidate();
}

void IdleTimer::reset() {}

void IdleTimer::invalidate() {
    if (idleTimer_) idleTimer_->invalidate();
    idleTimer_.reset();
}

void IdleTimer::fire() {}

}  // namespace calc
