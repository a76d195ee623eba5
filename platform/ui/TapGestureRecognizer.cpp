/*
 * Counts taps while the state stays possible. A touch down records the centroid, movement is
 * measured from it, and lifting the last finger adds a tap until numberOfTapsRequired ends the
 * gesture. Between taps a delayed task on the main run loop waits to fail the attempt; didReset
 * clears both count and task.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

void TapGestureRecognizer::touchesBegan(const std::vector<Touch>& /*touches*/) {
    if (state() != GestureState::possible) return;
    // The next tap began in time, so the pending failure must not fire while it is under way.
    if (nextTapTimeout_) {
        nextTapTimeout_->cancel();
        nextTapTimeout_.reset();
    }
    if (numberOfTouches() > numberOfTouchesRequired) {
        transition(GestureState::failed);
        return;
    }
    tapStart_ = centroid();
}

void TapGestureRecognizer::touchesMoved(const std::vector<Touch>& /*touches*/) {
    if (state() != GestureState::possible) return;
    Point d = centroid() - tapStart_;
    if (std::hypot(d.x, d.y) > allowableMovement) transition(GestureState::failed);
}

void TapGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
    if (state() != GestureState::possible) return;
    // The tap ends when the last of its fingers lifts.
    if (static_cast<std::size_t>(numberOfTouches()) > touches.size()) return;
    ++taps_;
    if (taps_ >= numberOfTapsRequired) {
        transition(GestureState::ended);
        return;
    }
    auto weak = weakSelf();
    // Holding a weak reference keeps the waiting task from extending the recognizer's life.
    nextTapTimeout_ = core::RunLoop::main().asyncAfter(kMaximumTapInterval, [weak] {
        auto self = weak.lock();
        if (!self || self->state() != GestureState::possible) return;
        self->setState(GestureState::failed);
        // No touches remain, so nothing else will reset it.
        if (!self->hasTouches()) self->reset();
    });
}

void TapGestureRecognizer::touchesCancelled(const std::vector<Touch>& /*touches*/) {
    if (state() == GestureState::possible) transition(GestureState::failed);
}

void TapGestureRecognizer::didReset() {
    taps_ = 0;
    if (nextTapTimeout_) nextTapTimeout_->cancel();
    nextTapTimeout_.reset();
}

}  // namespace ui
