/*
 * Runs the state machine shared by all gesture recognizers. Touches arrive through
 * handleTouches(), which records them and calls the subclass hook for the phase; the subclass
 * answers with transition(), which asks the arbiter before a gesture starts and then runs the
 * actions. beginTracking() has to supply the arbiter beforehand, since without one a start is not
 * vetted. reset() returns the recognizer to possible and drops the arbiter, so it must be supplied
 * again for the next gesture.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

const char* gestureStateName(GestureState state) {
    switch (state) {
        case GestureState::possible: return "possible";
        case GestureState::began: return "began";
        case GestureState::changed: return "changed";
        case GestureState::ended: return "ended";
        case GestureState::cancelled: return "cancelled";
        case GestureState::failed: return "failed";
    }
    return "?";
}

void GestureRecognizer::setState(GestureState state) {
    switch (state) {
        case GestureState::cancelled:
            // Only a running gesture can be cancelled. One that has not begun fails instead, which
            // runs no actions, and a finished one keeps its state.
            if (state_ == GestureState::began || state_ == GestureState::changed) {
                transition(GestureState::cancelled);
            } else if (state_ == GestureState::possible) {
                transition(GestureState::failed);
            }
            break;
        case GestureState::failed:
            if (state_ == GestureState::possible) transition(GestureState::failed);
            break;
        default: transition(state); break;
    }
}

void GestureRecognizer::cancel() {
    setState(GestureState::cancelled);
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Cancelling comes before the flag changes, so actions that see cancelled still find the
    // recognizer enabled.
    if (!enabled) cancel();
    enabled_ = enabled;
    // While touches are still down the final state is kept; reset() then has to come later, once
    // they are over.
    if (!enabled && touches_.empty()) reset();
}

void GestureRecognizer::transition(GestureState next) {
    // Changed may repeat, since every move has to reach the actions; repeating another state does
    // nothing.
    if (next == state_ && next != GestureState::changed) return;
    // Worked out before state_ is overwritten. Ended counts as a start because discrete gestures
    // go there straight from possible.
    bool starting = state_ == GestureState::possible &&
                    (next == GestureState::began || next == GestureState::ended);
    if (starting && arbiter_ && !arbiter_->mayBegin(*this)) next = GestureState::failed;
    state_ = next;
    // The arbiter hears of the start after state_ is set and before any action runs.
    if (starting && next != GestureState::failed && arbiter_) arbiter_->didBegin(*this);
    if (next != GestureState::failed && next != GestureState::possible) fireActions();
}

void GestureRecognizer::fireActions() {
    // Holds the recognizer alive in case an action releases the last outside reference. This
    // requires it to be owned by a shared_ptr.
    auto self = shared_from_this();
    // Iterating over a copy lets an action add or remove targets; the change counts from the next
    // firing.
    auto actions = actions_;
    for (auto& action : actions) {
        if (action) action(*this);
    }
}

void GestureRecognizer::handleTouches(TouchPhase phase, const std::vector<Touch>& touches) {
    for (const Touch& t : touches)
        touches_[t.id] = t;
    lastCentroid_ = centroid();
    switch (phase) {
        case TouchPhase::began: touchesBegan(touches); break;
        case TouchPhase::moved: touchesMoved(touches); break;
        case TouchPhase::ended: touchesEnded(touches); break;
        case TouchPhase::cancelled: touchesCancelled(touches); break;
    }
    // Lifted touches are removed only after the hook, so touchesEnded() still finds them in
    // touches() and centroid().
    if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
        for (const Touch& t : touches)
            touches_.erase(t.id);
    }
}

void GestureRecognizer::forgetTouches(const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
        auto it = touches_.find(t.id);
        if (it == touches_.end()) continue;
        // Saved before the erase, so location() still has a point to report when no touch is left.
        lastCentroid_ = centroid();
        touches_.erase(it);
    }
}

void GestureRecognizer::reset() {
    state_ = GestureState::possible;
    touches_.clear();
    arbiter_ = nullptr;
    // Called last, so the subclass hook sees the base state already cleared.
    didReset();
}

Point GestureRecognizer::centroid() const {
    // Also avoids dividing by zero below.
    if (touches_.empty()) return lastCentroid_;
    Point sum;
    for (const auto& [id, t] : touches_)
        sum = sum + t.location;
    return sum * (1.0 / static_cast<double>(touches_.size()));
}

Point GestureRecognizer::location(const View* view) const {
    Point p = centroid();
    return view ? view->convertFrom(p, nullptr) : p;
}

}  // namespace ui
