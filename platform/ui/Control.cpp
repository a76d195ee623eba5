/*
 * Follows one touch at a time, by its id, from touchesBegan to its end or cancellation, and turns
 * it into state changes, subclass hooks and events. trackedTouch is the gate: moves, releases and
 * cancels of other touches are dropped there. The touch handlers update the fields and the
 * highlight first, then call the tracking hook, then sendActions. Since hooks and handlers may
 * release the control, each touch handler holds a reference to it until it returns.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

const char* controlEventName(ControlEvent event) {
    switch (event) {
        case ControlEvent::touchDown: return "touchDown";
        case ControlEvent::touchDownRepeat: return "touchDownRepeat";
        case ControlEvent::touchDragInside: return "touchDragInside";
        case ControlEvent::touchDragOutside: return "touchDragOutside";
        case ControlEvent::touchDragEnter: return "touchDragEnter";
        case ControlEvent::touchDragExit: return "touchDragExit";
        case ControlEvent::touchUpInside: return "touchUpInside";
        case ControlEvent::touchUpOutside: return "touchUpOutside";
        case ControlEvent::touchCancel: return "touchCancel";
        case ControlEvent::valueChanged: return "valueChanged";
        case ControlEvent::primaryActionTriggered: return "primaryActionTriggered";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

Control::Control() = default;

Control::ActionId Control::addAction(ControlEvent event, Handler handler) {
    // Ids count up from 1 and are not reused after removal, so an old id cannot remove a newer
    // action.
    ActionId id = nextActionId_++;
    actions_.push_back({id, event, std::move(handler)});
    return id;
}

void Control::removeAction(ActionId id) {
    std::erase_if(actions_, [&](const Action& a) { return a.id == id; });
}

void Control::removeActions(ControlEvent event) {
    std::erase_if(actions_, [&](const Action& a) { return a.event == event; });
}

void Control::sendActions(ControlEvent event, const Touch* touch) {
    // Handlers may add or remove actions, or drop the last reference to this control.
    auto keepAlive = weak_from_this().lock();
    // Handlers are copied out first, so changes to actions_ cannot disturb the loop. One removed
    // by an earlier handler still runs this time; one added waits for the next send.
    std::vector<Handler> handlers;
    for (const Action& a : actions_) {
        if (a.event == event && a.handler) handlers.push_back(a.handler);
    }
    for (auto& handler : handlers)
        handler(*this, touch);
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) {
        // Written directly so that stateDidChange runs once for the whole change. The touch under
        // way is dropped without touchCancel or cancelTracking, and its later moves and release
        // are ignored.
        highlighted_ = false;
        tracking_ = false;
    }
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = control_state::kNormal;
    if (highlighted_) s |= control_state::kHighlighted;
    if (!enabled_) s |= control_state::kDisabled;
    if (selected_) s |= control_state::kSelected;
    return s;
}

bool Control::isInsideTrackingArea(Point point) const {
    // For bounds of 100x40 at the origin, x may run from -70 to 170 and y from -70 to 110.
    return bounds().insetBy(-kDragTolerance, -kDragTolerance).contains(point);
}

const Touch* Control::trackedTouch(const std::vector<Touch>& touches) const {
    if (!tracking_) return nullptr;
    for (const Touch& t : touches) {
        // The result points into the caller's vector, so the callers copy the touch before running
        // hooks or handlers.
        if (t.id == trackingId_) return &t;
    }
    return nullptr;
}

void Control::touchesBegan(const std::vector<Touch>& touches) {
    // Further fingers are ignored while one is tracked, and only the first touch of a batch is
    // taken.
    if (!enabled_ || tracking_ || touches.empty()) return;
    const Touch& touch = touches.front();
    auto keepAlive = weak_from_this().lock();
    tracking_ = true;
    trackingId_ = touch.id;
    touchInside_ = true;
    setHighlighted(true);
    // A refusal ends tracking, yet touchDown is still sent; later moves and the release of this
    // touch are then ignored.
    if (!beginTracking(touch)) tracking_ = false;
    if (touch.tapCount > 1) sendActions(ControlEvent::touchDownRepeat, &touch);
    sendActions(ControlEvent::touchDown, &touch);
}

void Control::touchesMoved(const std::vector<Touch>& touches) {
    const Touch* touch = trackedTouch(touches);
    if (!touch || !enabled_) return;
    auto keepAlive = weak_from_this().lock();
    Touch t = *touch;
    // The previous side is kept to detect a crossing. Coming back in sends touchDragEnter and then
    // touchDragInside for the same move.
    bool wasInside = touchInside_;
    touchInside_ = isInsideTrackingArea(t.locationIn(this));
    setHighlighted(touchInside_);
    // Refusing here still lets this move send its events; the ones after it are dropped.
    if (!continueTracking(t)) tracking_ = false;
    if (touchInside_) {
        if (!wasInside) sendActions(ControlEvent::touchDragEnter, &t);
        sendActions(ControlEvent::touchDragInside, &t);
    } else {
        if (wasInside) sendActions(ControlEvent::touchDragExit, &t);
        sendActions(ControlEvent::touchDragOutside, &t);
    }
}

void Control::touchesEnded(const std::vector<Touch>& touches) {
    const Touch* touch = trackedTouch(touches);
    if (!touch || !enabled_) return;
    auto keepAlive = weak_from_this().lock();
    Touch t = *touch;
    // Cleared before any callback, so isTracking is already false in them. touchInside_ keeps its
    // result until the handlers have run.
    tracking_ = false;
    touchInside_ = isInsideTrackingArea(t.locationIn(this));
    setHighlighted(false);
    endTracking(&t);
    if (touchInside_) {
        sendActions(ControlEvent::touchUpInside, &t);
        sendActions(ControlEvent::primaryActionTriggered, &t);
    } else {
        sendActions(ControlEvent::touchUpOutside, &t);
    }
    touchInside_ = false;
}

void Control::touchesCancelled(const std::vector<Touch>& touches) {
    const Touch* touch = trackedTouch(touches);
    // No enabled check is needed, because disabling has already cleared tracking_ and trackedTouch
    // then gives null.
    if (!touch) return;
    auto keepAlive = weak_from_this().lock();
    Touch t = *touch;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    cancelTracking();
    sendActions(ControlEvent::touchCancel, &t);
}

bool Control::preventsAncestorGesture(const GestureRecognizer& recognizer) const {
    // A disabled control leaves the tap to the ancestor's recognizer.
    if (!enabled_) return false;
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    // Double taps, taps with several fingers and other kinds of gesture stay with the ancestor.
    return tap && tap->numberOfTapsRequired == 1 && tap->numberOfTouchesRequired == 1;
}

}  // namespace ui
