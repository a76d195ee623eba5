/*
 * Turns touches and one delayed callback into a long press. The press begins from the timer, not
 * from a touch event, once enough fingers are down; movement, lifting or an extra finger before
 * then cancels the timer and fails the gesture.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace ui {

void LongPressGestureRecognizer::stopTimer() {
    if (timer_) timer_->cancel();
    timer_.reset();
}

void LongPressGestureRecognizer::touchesBegan(const std::vector<Touch>& /*touches*/) {
    if (state() != GestureState::possible) return;
    if (numberOfTouches() > numberOfTouchesRequired) {
        stopTimer();
        transition(GestureState::failed);
        return;
    }
    // Taken again whenever a finger joins, because a new finger shifts the centroid and would
    // otherwise count as movement.
    start_ = centroid();
    if (numberOfTouches() < numberOfTouchesRequired) return;
    stopTimer();
    auto weak = weakSelf();
    // The callback holds a weak reference, so a pending wait does not keep the recognizer alive.
    // State and finger count are checked again because they may have changed during the wait.
    timer_ = core::RunLoop::main().asyncAfter(minimumPressDuration, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self) return;
        self->timer_.reset();
        if (self->state() == GestureState::possible &&
            self->numberOfTouches() == self->numberOfTouchesRequired) {
            self->transition(GestureState::began);
        }
    });
}

void LongPressGestureRecognizer::touchesMoved(const std::vector<Touch>& /*touches*/) {
    if (state() == GestureState::possible) {
        Point d = centroid() - start_;
        // Straight-line distance: a shift of 6 and 8 points is exactly 10 and still passes the
        // default limit.
        if (std::hypot(d.x, d.y) > allowableMovement) {
            stopTimer();
            transition(GestureState::failed);
        }
    } else if (state() == GestureState::began || state() == GestureState::changed) {
        transition(GestureState::changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const std::vector<Touch>& /*touches*/) {
    stopTimer();
    if (state() == GestureState::began || state() == GestureState::changed) {
        transition(GestureState::ended);
    } else if (state() == GestureState::possible) {
        transition(GestureState::failed);
    }
}

void LongPressGestureRecognizer::touchesCancelled(const std::vector<Touch>& /*touches*/) {
    stopTimer();
    if (state() == GestureState::began || state() == GestureState::changed) {
        transition(GestureState::cancelled);
    } else if (state() == GestureState::possible) {
        transition(GestureState::failed);
    }
}

void LongPressGestureRecognizer::didReset() {
    // A leftover callback checks just state and finger count, so it could begin the next press too
    // early.
    stopTimer();
}

}  // namespace ui
