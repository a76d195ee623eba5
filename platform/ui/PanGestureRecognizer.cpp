/*
 * Turns touch events into drag states and keeps timed centroid samples in window coordinates. The
 * touch handlers add samples and drive the state; translation() compares the present centroid with
 * start_, while velocity() works from the samples. Conversion to a view's space happens only when
 * a caller asks. didReset() clears both start and samples so that the next drag measures afresh.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace ui {

void PanGestureRecognizer::addSample(double time) {
    // Events at the same instant describe one position: keep the latest.
    if (!samples_.empty() && samples_.back().time == time) {
        samples_.back().location = centroid();
        return;
    }
    samples_.push_back({time, centroid()});
    // Samples over a second old are dropped, but two are always kept once there are two, as
    // velocity() needs a pair.
    while (samples_.size() > 2 && samples_.front().time < time - 1.0)
        samples_.pop_front();
}

void PanGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
    if (numberOfTouches() > maximumNumberOfTouches) {
        // An extra finger fails only a drag that has not begun; one under way keeps its state.
        if (state() == GestureState::possible) transition(GestureState::failed);
        return;
    }
    // Fingers that join later do not move the starting point.
    if (!hasStart_) {
        start_ = centroid();
        hasStart_ = true;
    }
    addSample(touches.front().timestamp);
}

void PanGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
    addSample(touches.front().timestamp);
    if (state() == GestureState::possible) {
        if (numberOfTouches() < minimumNumberOfTouches) return;
        Point d = centroid() - start_;
        if (std::hypot(d.x, d.y) >= minimumDistance) transition(GestureState::began);
    } else if (state() == GestureState::began || state() == GestureState::changed) {
        transition(GestureState::changed);
    }
}

void PanGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
    addSample(touches.front().timestamp);
    // More fingers are down than are lifting now, so the drag goes on.
    if (static_cast<std::size_t>(numberOfTouches()) > touches.size()) return;
    if (state() == GestureState::began || state() == GestureState::changed) {
        transition(GestureState::ended);
    } else if (state() == GestureState::possible) {
        transition(GestureState::failed);
    }
}

void PanGestureRecognizer::touchesCancelled(const std::vector<Touch>& /*touches*/) {
    if (state() == GestureState::began || state() == GestureState::changed) {
        transition(GestureState::cancelled);
    } else if (state() == GestureState::possible) {
        transition(GestureState::failed);
    }
}

void PanGestureRecognizer::didReset() {
    hasStart_ = false;
    samples_.clear();
}

Point PanGestureRecognizer::vectorIn(Point v, const View* view) const {
    if (!view) return v;
    // Converting both ends and subtracting cancels the view's offset, since v is a displacement
    // and not a position.
    Point origin = view->convertFrom(Point{0, 0}, nullptr);
    Point tip = view->convertFrom(v, nullptr);
    return tip - origin;
}

Point PanGestureRecognizer::windowVectorFrom(Point v, const View* view) const {
    if (!view) return v;
    Point origin = view->convert(Point{0, 0}, nullptr);
    Point tip = view->convert(v, nullptr);
    return tip - origin;
}

Point PanGestureRecognizer::translation(const View* view) const {
    return vectorIn(centroid() - start_, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Moves the start so that translation() reads the given value now: with the centroid at x =
    // 150 and a translation of 30 in window points, the start becomes 120.
    start_ = centroid() - windowVectorFrom(translation, view);
}

Point PanGestureRecognizer::velocity(const View* view) const {
    if (samples_.size() < 2) return {};
    const Sample& last = samples_.back();
    const Sample* first = nullptr;
    for (const Sample& s : samples_) {
        // Finds the oldest sample inside the window. For samples at 0, 0.05, 0.12 and 0.2 s it is
        // the one at 0.12, so 40 points moved since then give 40 / 0.08 = 500 points per second.
        if (s.time >= last.time - kVelocityWindow) {
            first = &s;
            break;
        }
    }
    if (!first || first == &last) {
        // A single recent sample: use the step that led to it if it was recent.
        const Sample& previous = samples_[samples_.size() - 2];
        // A finger that rested for longer than the window before this sample has no velocity left.
        if (last.time - previous.time > kVelocityWindow) return {};
        first = &previous;
    }
    double dt = last.time - first->time;
    if (dt <= 0) return {};
    Point v = (last.location - first->location) * (1.0 / dt);
    return vectorIn(v, view);
}

}  // namespace ui
