/*
 * Turns finger drags, wheel steps and programmatic scrolls into changes of bounds().origin, and
 * keeps the content moving once the finger is gone. The pan reports landing and lifting through
 * touchDown() and touchUp(), and its state through panChanged(). A drag ends in release(), which
 * picks one motion per axis and hands both to startMotion(). A repeating timer then calls
 * stepMotion(), which samples them by elapsed time until both are finished. Offsets from these
 * paths go through applyOffset(), which calls the scroll hooks; a hook may stop or replace the
 * motion, or drop the view.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/DisplayContext.h"
#include "platform/ui/PanGestureRecognizer.h"

namespace ui {
namespace {

constexpr double kFrameInterval = 1.0 / 60;
// Milliseconds, the unit ScrollAxisMotion takes, while the frame interval and the indicator times
// are seconds of the run loop.
constexpr double kAnimatedOffsetMs = 300;
// How hard the content resists being pulled past an end (the platform's constant).
constexpr double kRubberBandCoefficient = 0.55;
// Indicators: stay after the last movement, then fade.
constexpr double kIndicatorHold = 0.5;
constexpr double kIndicatorFade = 0.3;
constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorMargin = 3;
constexpr double kIndicatorMinimumLength = 36;
// Floor for a thumb squashed past an end; it lies below the ordinary minimum so that even the
// shortest thumb can still shrink.
constexpr double kIndicatorSquashedLength = 7;
const Color kIndicatorColor = Color::gray(0.55f, 0.8f);

double now() {
    return core::RunLoop::main().now();
}

// The platform's rubber band: `distance` past the end shows as less, never more than `size`.
double band(double distance, double size) {
    if (size <= 0) return 0;
    return (1 - 1 / (distance * kRubberBandCoefficient / size + 1)) * size;
}

// Inverse of band(): about 51.5 shown at size 800 gives back a pull of 100. The fraction stops at
// 0.99 because at 1, where shown equals size, the division would be by zero.
double unband(double shown, double size) {
    if (size <= 0) return 0;
    double fraction = std::clamp(shown / size, 0.0, 0.99);
    return (1 / (1 - fraction) - 1) * size / kRubberBandCoefficient;
}

}  // namespace

// The scroll view's pan, which also reports the finger landing and lifting (a finger that
// lands stops the motion; one that lifts without dragging lets an overscrolled view spring
// back). It reaches its scroll view through view(), which the view clears when it goes.
class ScrollView::Pan : public PanGestureRecognizer {
public:
    Pan() {
        addTarget([](GestureRecognizer& recognizer) {
            if (auto* scroll = dynamic_cast<ScrollView*>(recognizer.view())) scroll->panChanged();
        });
    }

protected:
    // The base class runs first so that numberOfTouches() is up to date. A count that differs from
    // the touches just delivered means another finger was already down, so only the first landing
    // reaches touchDown().
    void touchesBegan(const std::vector<Touch>& touches) override {
        PanGestureRecognizer::touchesBegan(touches);
        if (static_cast<std::size_t>(numberOfTouches()) != touches.size()) return;
        if (auto* scroll = dynamic_cast<ScrollView*>(view())) scroll->touchDown();
    }
    void touchesEnded(const std::vector<Touch>& touches) override {
        PanGestureRecognizer::touchesEnded(touches);
        lifted(touches);
    }
    void touchesCancelled(const std::vector<Touch>& touches) override {
        PanGestureRecognizer::touchesCancelled(touches);
        lifted(touches);
    }

private:
    // More touches counted than delivered here means a finger is still on the content, so the lift
    // is not reported until the last ones go.
    void lifted(const std::vector<Touch>& touches) {
        if (static_cast<std::size_t>(numberOfTouches()) > touches.size()) return;
        if (auto* scroll = dynamic_cast<ScrollView*>(view())) scroll->touchUp();
    }
};

ScrollView::ScrollView() : pan_(std::make_shared<Pan>()) {
    setClipsToBounds(true);
    addGestureRecognizer(pan_);
}

// The timer repeats, so without this it would stay scheduled after the view is gone, until its
// next tick finds the weak reference expired.
ScrollView::~ScrollView() {
    if (timer_) timer_->invalidate();
}

PanGestureRecognizer& ScrollView::panGestureRecognizer() const {
    return *pan_;
}

// --- Geometry ----------------------------------------------------------------------------------

void ScrollView::setContentSize(Size size) {
    contentSize_ = {std::max(size.width, 0.0), std::max(size.height, 0.0)};
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    contentInset_ = inset;
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

// Content 2000 high with a bottom inset of 34 in bounds 800 high gives 2000 + 34 - 800 = 1234.
// Content that fits yields the minimum instead, so max is not below min and the std::clamp calls
// on this range stay valid.
Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    Size visible = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - visible.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - visible.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

// The small tolerance keeps a rounding error in the sizes from making content that exactly fits
// scrollable.
bool ScrollView::scrollsHorizontally() const {
    if (!isScrollEnabled) return false;
    double extent = contentSize_.width + contentInset_.left + contentInset_.right;
    return alwaysBounceHorizontal || extent > bounds().width() + 1e-6;
}

bool ScrollView::scrollsVertically() const {
    if (!isScrollEnabled) return false;
    double extent = contentSize_.height + contentInset_.top + contentInset_.bottom;
    return alwaysBounceVertical || extent > bounds().height() + 1e-6;
}

bool ScrollView::canScrollBy(Point delta) const {
    Point offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    // An offset within 0.01 of an end counts as being at it, so leftover fractions don't make the
    // view claim a wheel step it can't visibly use.
    auto can = [](bool scrolls, double d, double at, double lo, double hi) {
        if (!scrolls || d == 0) return false;
        return d > 0 ? at < hi - 0.01 : at > lo + 0.01;
    };
    return can(scrollsHorizontally(), delta.x, offset.x, min.x, max.x) ||
           can(scrollsVertically(), delta.y, offset.y, min.y, max.y);
}

// --- Offsets -----------------------------------------------------------------------------------

void ScrollView::applyOffset(Point offset) {
    if (offset == contentOffset()) return;
    setBounds({offset, bounds().size});
    lastScrolled_ = now();
    didScroll();
    if (onScroll) onScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // An animated call to the current offset takes the immediate path below: it stops a running
    // motion and moves nothing, and onDidEndScrollingAnimation is not called.
    if (animated && offset != contentOffset()) {
        stopMotion(false);
        Point from = contentOffset();
        startMotion(Motion::animating, ScrollAxisMotion::timed(from.x, offset.x, kAnimatedOffsetMs),
                    ScrollAxisMotion::timed(from.y, offset.y, kAnimatedOffsetMs));
        return;
    }
    stopMotion(false);
    applyOffset(offset);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Point offset = contentOffset();
    Size visible = bounds().size;
    // The near edge wins. With the offset at 0 and 800 visible, a rect from 900 to 1000 gives
    // min(200, 900) = 200, just enough to show its end; one from 100 to 1100 doesn't fit and gives
    // min(300, 100) = 100, so its start is shown.
    auto axis = [](double at, double size, double lo, double hi) {
        if (lo < at) return lo;
        if (hi > at + size) return std::min(hi - size, lo);
        return at;
    };
    Point target{axis(offset.x, visible.width, rect.minX(), rect.maxX()),
                 axis(offset.y, visible.height, rect.minY(), rect.maxY())};
    setContentOffset(clampedOffset(target), animated);
}

void ScrollView::scrollWheel(Point delta) {
    // A wheel step during a drag is dropped, since the next finger move computes the offset from
    // dragStart_ and would undo it.
    if (!isScrollEnabled || dragging_) return;
    stopMotion(false);
    Point offset = contentOffset();
    if (scrollsHorizontally()) offset.x += delta.x;
    if (scrollsVertically()) offset.y += delta.y;
    applyOffset(clampedOffset(offset));
}

Point ScrollView::targetContentOffset(Point velocity, Point proposedOffset) {
    if (onWillEndDragging) return onWillEndDragging(*this, velocity, proposedOffset);
    return proposedOffset;
}

// --- Dragging ----------------------------------------------------------------------------------

Point ScrollView::rubberBanded(Point raw) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    auto axis = [&](double v, double lo, double hi, double size) {
        if (!bounces) return std::clamp(v, lo, hi);
        if (v < lo) return lo - band(lo - v, size);
        if (v > hi) return hi + band(v - hi, size);
        return v;
    };
    return {axis(raw.x, min.x, max.x, bounds().width()),
            axis(raw.y, min.y, max.y, bounds().height())};
}

// Maps a shown offset back to the finger's travel behind it, so a drag that catches the content
// past an end goes on from there without a jump.
Point ScrollView::unbanded(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    auto axis = [&](double v, double lo, double hi, double size) {
        if (v < lo) return lo - unband(lo - v, size);
        if (v > hi) return hi + unband(v - hi, size);
        return v;
    };
    return {axis(offset.x, min.x, max.x, bounds().width()),
            axis(offset.y, min.y, max.y, bounds().height())};
}

bool ScrollView::hasScrollingAncestor(bool horizontal) const {
    for (View* v = superview(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll) continue;
        if (horizontal ? scroll->scrollsHorizontally() : scroll->scrollsVertically()) return true;
    }
    return false;
}

// Decides whether the pan may start; other recognizers get the base class's answer. A drag of (12,
// 5) in a vertical list is refused if an ancestor scrolls horizontally, and accepted if none does.
// Equal movement on both axes counts as vertical.
bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer != pan_.get()) return View::gestureRecognizerShouldBegin(recognizer);
    bool horizontal = scrollsHorizontally(), vertical = scrollsVertically();
    if (!horizontal && !vertical) return false;
    if (horizontal && vertical) return true;
    // A one-axis view leaves drags along the other axis to an enclosing view that takes them.
    Point moved = pan_->translation(this);
    bool mostlyHorizontal = std::abs(moved.x) > std::abs(moved.y);
    if (horizontal) return mostlyHorizontal || !hasScrollingAncestor(false);
    return !mostlyHorizontal || !hasScrollingAncestor(true);
}

View* ScrollView::hitTest(Point point) {
    View* hit = View::hitTest(point);
    // A finger landing on moving content stops it; it is not a tap on what passes under it.
    if (hit && motion_ == Motion::decelerating) return this;
    return hit;
}

void ScrollView::touchDown() {
    tracking_ = true;
    // An animated offset change keeps running under a resting finger; it is stopped only when a
    // drag begins. The interrupted deceleration is not reported as ended.
    if (motion_ == Motion::decelerating) stopMotion(false);
}

void ScrollView::touchUp() {
    auto keepAlive = weak_from_this().lock();
    tracking_ = false;
    // If the pan has already ended its drag, release() may have started a motion, which must not
    // be replaced here. While dragging_ is still set, release() will deal with the offset.
    if (dragging_ || motion_ != Motion::none) return;
    // Caught while springing back and let go without a drag: finish going back.
    Point offset = contentOffset(), rest = clampedOffset(offset);
    if (rest == offset) return;
    startMotion(Motion::decelerating, ScrollAxisMotion::spring(offset.x, 0, rest.x),
                ScrollAxisMotion::spring(offset.y, 0, rest.y));
}

void ScrollView::panChanged() {
    // The hooks may drop the last reference to this view.
    auto keepAlive = weak_from_this().lock();
    switch (pan_->state()) {
        case GestureState::began: {
            stopMotion(false);
            dragging_ = true;
            // Taken once per drag, after the motion has stopped. Later moves are measured from
            // this fixed point, so the resistance depends on the total travel and doesn't build up
            // from event to event.
            dragStart_ = unbanded(contentOffset());
            // The content follows the finger's travel beyond the slop, so it neither jumps
            // by the slop nor loses a long first move.
            Point moved = pan_->translation(this);
            double length = std::hypot(moved.x, moved.y);
            double slop = std::min(pan_->minimumDistance, length);
            // With a slop of 10 and a first move of 30 points, 20 / 30 of the move is kept. A move
            // no longer than the slop leaves zero, and a zero length is handled apart to avoid
            // dividing by it.
            pan_->setTranslation(length > 0 ? moved * ((length - slop) / length) : Point{}, this);
            if (onWillBeginDragging) onWillBeginDragging(*this);
            [[fallthrough]];
        }
        case GestureState::changed: {
            if (!dragging_) return;
            Point moved = pan_->translation(this);
            Point raw = contentOffset();
            // The offset goes against the finger: from offset 0, pulling down 50 points asks for
            // -50, which at a height of 800 is shown as about -26.6.
            if (scrollsHorizontally()) raw.x = dragStart_.x - moved.x;
            if (scrollsVertically()) raw.y = dragStart_.y - moved.y;
            Point shown = rubberBanded(raw);
            // rubberBanded() would also clamp or band an axis that doesn't scroll, so that axis
            // gets its current offset back.
            if (!scrollsHorizontally()) shown.x = contentOffset().x;
            if (!scrollsVertically()) shown.y = contentOffset().y;
            applyOffset(shown);
            break;
        }
        case GestureState::ended: {
            if (!dragging_) return;
            // The finger's velocity is in points per second; the content moves against it.
            Point v = pan_->velocity(this) * -0.001;
            release(v);
            break;
        }
        case GestureState::cancelled:
            // No speed is carried over, so the content stays where it is or springs back from past
            // an end, unless onWillEndDragging answers another offset.
            if (dragging_) release({});
            break;
        default: break;
    }
}

// Ends the drag: proposes a resting offset, lets targetContentOffset() change it, then chooses a
// motion for each axis. dragging_ is cleared first, so the hooks see the drag as over.
void ScrollView::release(Point velocity) {
    dragging_ = false;
    bool horizontal = scrollsHorizontally(), vertical = scrollsVertically();
    if (!horizontal) velocity.x = 0;
    if (!vertical) velocity.y = 0;
    Point offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    // From offset 100 at 1.5 points per millisecond and rate 0.998, the natural end is about 849;
    // in a range of 0 to 600 the proposal is 600. Past an end, the speed is ignored and the
    // proposal is that end.
    auto proposedFor = [&](double at, double v, double lo, double hi) {
        if (at < lo || at > hi) return std::clamp(at, lo, hi);
        return std::clamp(ScrollAxisMotion::naturalEnd(at, v, decelerationRate), lo, hi);
    };
    Point proposed{horizontal ? proposedFor(offset.x, velocity.x, min.x, max.x) : offset.x,
                   vertical ? proposedFor(offset.y, velocity.y, min.y, max.y) : offset.y};
    Point target = targetContentOffset(velocity, proposed);
    // An axis that doesn't scroll ignores the answer and keeps its offset.
    target = {horizontal ? std::clamp(target.x, min.x, max.x) : offset.x,
              vertical ? std::clamp(target.y, min.y, max.y) : offset.y};

    // Past an end, a spring goes to the wanted offset. An unchanged proposal decelerates plainly,
    // and in the example above runs into 600 and bounces; without bounces it must land on 600
    // instead. A changed target also gets a landing curve.
    auto motionFor = [&](bool scrolls, double at, double v, double lo, double hi, double plain,
                         double wanted) {
        if (!scrolls) return ScrollAxisMotion::rest(at);
        if (at < lo || at > hi) return ScrollAxisMotion::spring(at, v, wanted);
        // Exact comparison on purpose: an answer that returns the proposal untouched is bit for
        // bit equal, and anything else is a snap.
        bool natural = wanted == plain;
        double end = ScrollAxisMotion::naturalEnd(at, v, decelerationRate);
        if (natural && (bounces || (end >= lo && end <= hi))) {
            return ScrollAxisMotion::decelerate(at, v, lo, hi, decelerationRate);
        }
        return ScrollAxisMotion::land(at, v, wanted);
    };
    ScrollAxisMotion x =
        motionFor(horizontal, offset.x, velocity.x, min.x, max.x, proposed.x, target.x);
    ScrollAxisMotion y =
        motionFor(vertical, offset.y, velocity.y, min.y, max.y, proposed.y, target.y);
    bool willDecelerate = x.duration() > 0 || y.duration() > 0;
    if (willDecelerate) {
        startMotion(Motion::decelerating, x, y);
    } else {
        // Both axes are at rest, but a resting position may differ from the offset by a fraction
        // of a point, so it is still applied to end exactly on the target.
        applyOffset({x.end(), y.end()});
    }
    if (onDidEndDragging) onDidEndDragging(*this, willDecelerate);
}

// --- Motion ------------------------------------------------------------------------------------

void ScrollView::startMotion(Motion kind, ScrollAxisMotion x, ScrollAxisMotion y) {
    motion_ = kind;
    motionX_ = x;
    motionY_ = y;
    motionStart_ = now();
    lastScrolled_ = now();
    if (timer_) return;
    // The timer holds a weak reference so that it doesn't keep the view alive; each tick locks it,
    // which keeps the view alive while the hooks run.
    auto weak = weakAs<ScrollView>();
    if (weak.expired()) {
        // Only views owned by shared pointers get frame callbacks: jump to the end.
        applyOffset({x.end(), y.end()});
        stopMotion(true);
        return;
    }
    timer_ = core::RunLoop::main().scheduleTimer(kFrameInterval, true, [weak](core::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        self->stepMotion();
    });
}

void ScrollView::stepMotion() {
    if (motion_ == Motion::none) return;
    // Progress follows elapsed time, not the number of ticks, so a late frame skips ahead instead
    // of slowing the motion.
    double ms = (now() - motionStart_) * 1000;
    Motion running = motion_;
    // The start time is compared as well as the kind, because a hook may have replaced a
    // deceleration with another deceleration.
    double started = motionStart_;
    applyOffset({motionX_.position(ms), motionY_.position(ms)});
    // The scroll hooks may have stopped or replaced this motion.
    if (motion_ != running || motionStart_ != started) return;
    // A finished axis answers its exact end position, so the last step has already put the content
    // there when the end is reported. The shorter axis waits at its end for the other.
    if (motionX_.isFinished(ms) && motionY_.isFinished(ms)) stopMotion(true);
}

// The motion and timer are cleared before the hooks run, so a hook that starts a new motion gets a
// fresh timer and its motion is not wiped afterwards.
void ScrollView::stopMotion(bool finished) {
    Motion was = motion_;
    motion_ = Motion::none;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (!finished) return;
    if (was == Motion::decelerating && onDidEndDecelerating) onDidEndDecelerating(*this);
    if (was == Motion::animating && onDidEndScrollingAnimation) onDidEndScrollingAnimation(*this);
}

// --- Indicators --------------------------------------------------------------------------------

double ScrollView::indicatorAlpha() const {
    if (lastScrolled_ < 0) return 0;
    if (dragging_ || motion_ != Motion::none) return 1;
    // Negative during the hold, which the clamp turns into full alpha. At 0.65 s after the last
    // movement it is 0.15, half of the fade, so alpha is 0.5.
    double since = now() - lastScrolled_ - kIndicatorHold;
    return std::clamp(1 - since / kIndicatorFade, 0.0, 1.0);
}

void ScrollView::drawAboveSubviews(DisplayContext& context) const {
    double alpha = indicatorAlpha();
    if (alpha <= 0) return;
    Rect b = bounds();
    Point offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    Color color = kIndicatorColor.multipliedAlpha(static_cast<float>(alpha));
    bool showVertical = showsVerticalScrollIndicator && max.y > min.y;
    bool showHorizontal = showsHorizontalScrollIndicator && max.x > min.x;
    // Thumb position and length along a track: shorter past the ends, as if squashed.
    auto thumb = [](double track, double visible, double extent, double at, double lo, double hi) {
        double length = std::min(
            track, std::max(kIndicatorMinimumLength, track * visible / std::max(extent, visible)));
        double over = std::max({lo - at, at - hi, 0.0});
        length = std::max(kIndicatorSquashedLength, length - over);
        double progress = hi > lo ? std::clamp((at - lo) / (hi - lo), 0.0, 1.0) : 0;
        return std::pair{progress * (track - length), length};
    };
    double corner = kIndicatorThickness / 2;
    double room = kIndicatorMargin + kIndicatorThickness;
    if (showVertical) {
        // With both indicators shown, each track gives up the other's thickness and margin so that
        // they don't cross in the corner.
        double track = b.height() - 2 * kIndicatorMargin - (showHorizontal ? room : 0);
        double extent = contentSize_.height + contentInset_.top + contentInset_.bottom;
        auto [start, length] = thumb(track, b.height(), extent, offset.y, min.y, max.y);
        context.fillRect(
            Rect(b.maxX() - room, b.minY() + kIndicatorMargin + start, kIndicatorThickness, length),
            color, corner);
    }
    if (showHorizontal) {
        double track = b.width() - 2 * kIndicatorMargin - (showVertical ? room : 0);
        double extent = contentSize_.width + contentInset_.left + contentInset_.right;
        auto [start, length] = thumb(track, b.width(), extent, offset.x, min.x, max.x);
        context.fillRect(
            Rect(b.minX() + kIndicatorMargin + start, b.maxY() - room, length, kIndicatorThickness),
            color, corner);
    }
}

}  // namespace ui
