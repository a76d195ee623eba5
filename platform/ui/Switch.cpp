/*
 * Draws a two-state control and turns touches into changes of its value. on_ holds the value,
 * while shownOn_ holds the side the thumb is on, which may differ during a drag; endTracking
 * settles the two and cancelTracking goes back to on_. The thumb is a child view whose frame is
 * animated, and the track derives its colour from where that thumb currently appears.
 */
#include "platform/ui/Switch.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/DisplayContext.h"
#include "platform/ui/PanGestureRecognizer.h"

namespace ui {
namespace {

constexpr double kThumbInset = 2;
// A finger that moves less than this is still a tap.
constexpr double kDragSlop = 4;
constexpr float kDisabledAlpha = 0.5f;
const Color kDefaultOnTint = Color::rgb255(52, 199, 89);
const Color kOffFill = Color::rgb255(120, 120, 128, 0.32f);
const Color kOffOutline = Color::gray(1, 0.12f);

// A white disc with a soft shadow under it.
class Thumb : public View {
public:
    void drawContent(DisplayContext& context) const override {
        Rect b = bounds();
        double radius = b.width() / 2;
        context.fillRect(b.insetBy(-1, -1).offsetBy(0, 1.5), Color::gray(0, 0.08f), radius + 1);
        context.fillRect(b.insetBy(-0.5, -0.5).offsetBy(0, 0.5), Color::gray(0, 0.12f),
                         radius + 0.5);
        context.fillRect(b, Color::white(), radius);
    }
};

}  // namespace

Switch::Switch() : thumb_(std::make_shared<Thumb>()) {
    // The frame has to be set first, because thumbFrame works from the bounds.
    setFrame(Rect({0, 0}, kSize));
    thumb_->setUserInteractionEnabled(false);
    addSubview(thumb_);
    thumb_->setFrame(thumbFrame(false));
}

Rect Switch::trackRect() const {
    return Rect::centeredAt(bounds().center(), kSize);
}

Rect Switch::thumbFrame(bool on) const {
    Rect track = trackRect();
    // With the 51 by 31 track at the origin the thumb is 31 - 4 = 27 wide, at x = 2 when off and
    // 51 - 2 - 27 = 22 when on.
    double side = track.height() - 2 * kThumbInset;
    double x = on ? track.maxX() - kThumbInset - side : track.minX() + kThumbInset;
    return Rect(x, track.minY() + kThumbInset, side, side);
}

void Switch::layoutSubviews() {
    // During a touch the thumb may sit on the side opposite to on_, and a layout pass must not
    // pull it back.
    if (!isTracking()) thumb_->setFrame(thumbFrame(on_));
}

void Switch::showSide(bool on, bool animated) {
    shownOn_ = on;
    Rect frame = thumbFrame(on);
    if (!animated) {
        View::performWithoutAnimation([&] { thumb_->setFrame(frame); });
        return;
    }
    AnimationOptions options;
    // A reversal halfway through starts from where the thumb is seen, not from the end of the
    // earlier move.
    options.beginFromCurrentState = true;
    options.allowUserInteraction = true;
    View::animate(kToggleDuration, 0, options, [&] { thumb_->setFrame(frame); });
}

void Switch::setOn(bool on, bool animated) {
    on_ = on;
    showSide(on, animated);
}

void Switch::drawContent(DisplayContext& context) const {
    Rect track = trackRect();
    // The track's colour follows the thumb, so both move together.
    double offX = thumbFrame(false).midX(), onX = thumbFrame(true).midX();
    // With the track at the origin the thumb's centre runs from 15.5 to 35.5, so a centre at 25.5
    // gives 0.5, halfway between the two colours.
    double progress =
        onX > offX ? std::clamp((thumb_->presentation().center.x - offX) / (onX - offX), 0.0, 1.0)
                   : (on_ ? 1.0 : 0.0);
    Color onColor = onTintColor.value_or(kDefaultOnTint);
    float fade = isEnabled() ? 1.0f : kDisabledAlpha;
    double radius = track.height() / 2;
    context.fillRect(track, lerp(kOffFill, onColor, progress).multipliedAlpha(fade), radius);
    context.strokeRect(
        track, lerp(kOffOutline, onColor.withAlpha(0), progress).multipliedAlpha(fade), 1, radius);
}

void Switch::stateDidChange() {
    thumb_->setAlpha(isEnabled() ? 1.0 : kDisabledAlpha);
}

bool Switch::beginTracking(const Touch& touch) {
    shownOn_ = on_;
    dragged_ = false;
    touchStartX_ = touch.locationIn(this).x;
    return true;
}

bool Switch::continueTracking(const Touch& touch) {
    double x = touch.locationIn(this).x;
    // Once the slop is passed dragged_ stays set, so coming back to the start does not turn the
    // drag into a tap.
    if (!dragged_ && std::abs(x - touchStartX_) < kDragSlop) return true;
    dragged_ = true;
    // The thumb goes to the side of the track the finger is over.
    bool side = x >= trackRect().midX();
    if (side != shownOn_) showSide(side, true);
    return true;
}

void Switch::endTracking(const Touch* touch) {
    bool inside = touch && isInsideTrackingArea(touch->locationIn(this));
    // A drag takes the side shown wherever the finger lifts; a tap toggles when it ends inside. A
    // null touch counts as outside.
    bool next = dragged_ ? shownOn_ : (inside ? !on_ : on_);
    dragged_ = false;
    // Dragging across and back leaves the value as it was, so no event is sent.
    if (next == on_) {
        if (shownOn_ != on_) showSide(on_, true);
        return;
    }
    setOn(next, true);
    sendActions(ControlEvent::valueChanged, touch);
}

void Switch::cancelTracking() {
    dragged_ = false;
    if (shownOn_ != on_) showSide(on_, true);
}

bool Switch::preventsAncestorGesture(const GestureRecognizer& recognizer) const {
    if (Control::preventsAncestorGesture(recognizer)) return true;
    auto* pan = dynamic_cast<const PanGestureRecognizer*>(&recognizer);
    if (!pan || !isEnabled()) return false;
    Point moved = pan->translation(nullptr);
    // Movement of (8, 3) is kept from the ancestor's pan, (3, 8) is not, and an exact diagonal is
    // not either.
    return std::abs(moved.x) > std::abs(moved.y);
}

}  // namespace ui
