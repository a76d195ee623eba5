#pragma once

// A view that turns touches into control events: touch down, drags inside and outside (with
// enter and exit when the finger crosses the edge), touch up inside or outside, and cancel.
// "Inside" reaches kDragTolerance points beyond the bounds, so a finger may wander a little
// before the control counts it as gone. It keeps the highlighted, selected and enabled states
// and calls the handlers registered per event. A disabled control still takes the touch but
// sends nothing.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum class ControlEvent {
    touchDown,
    touchDownRepeat,
    touchDragInside,
    touchDragOutside,
    touchDragEnter,
    touchDragExit,
    touchUpInside,
    touchUpOutside,
    touchCancel,
    valueChanged,
    primaryActionTriggered,
};

const char* controlEventName(ControlEvent event);

// State bits; normal is none of them.
namespace control_state {
constexpr unsigned kNormal = 0;
constexpr unsigned kHighlighted = 1;
constexpr unsigned kDisabled = 2;
constexpr unsigned kSelected = 4;
}  // namespace control_state

class Control : public View {
public:
    // Points beyond the bounds that still count as inside while tracking.
    static constexpr double kDragTolerance = 70;

    // The touch is null for events sent without one.
    using Handler = std::function<void(Control& sender, const Touch* touch)>;
    using ActionId = std::uint64_t;

    Control();

    ActionId addAction(ControlEvent event, Handler handler);
    void removeAction(ActionId id);
    void removeActions(ControlEvent event);
    void sendActions(ControlEvent event, const Touch* touch = nullptr);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // control_state bits.
    unsigned state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    // Inside the bounds grown by kDragTolerance.
    bool isInsideTrackingArea(Point point) const;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;
    // A single tap on a control is the control's, not an ancestor's tap recognizer's.
    bool preventsAncestorGesture(const GestureRecognizer& recognizer) const override;

protected:
    // Subclass hooks; returning false from begin or continue stops tracking this touch.
    virtual bool beginTracking(const Touch& /*touch*/) { return true; }
    virtual bool continueTracking(const Touch& /*touch*/) { return true; }
    virtual void endTracking(const Touch* /*touch*/) {}
    virtual void cancelTracking() {}
    // After highlighted, selected or enabled changed.
    virtual void stateDidChange() {}

private:
    struct Action {
        ActionId id;
        ControlEvent event;
        Handler handler;
    };
    const Touch* trackedTouch(const std::vector<Touch>& touches) const;

    std::vector<Action> actions_;
    ActionId nextActionId_ = 1;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    std::uint64_t trackingId_ = 0;
};

}  // namespace ui
