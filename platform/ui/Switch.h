#pragma once

// The phone's on/off switch: a capsule track (translucent grey when off, onTintColor when on)
// with a round white thumb. A tap toggles it; dragging the thumb across and letting go sets
// the side it was dragged to. Either way the thumb and the track's colour move over a quarter
// second and valueChanged is sent once when the value changed. setOn changes the value without
// sending anything. A disabled switch is drawn faded and ignores touches. Inside a scroll
// view, a mostly horizontal drag stays with the switch.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};
    static constexpr double kToggleDuration = 0.25;

    Switch();

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated);
    // The track's colour when on; the platform's green when unset.
    std::optional<Color> onTintColor;

    // "1" when on, "0" when off, as screen readers report a switch.
    std::string accessibilityValue() const override { return on_ ? "1" : "0"; }
    Size intrinsicContentSize() const override { return kSize; }
    Size sizeThatFits(Size /*size*/) const override { return kSize; }
    void layoutSubviews() override;
    void drawContent(DisplayContext& context) const override;
    bool preventsAncestorGesture(const GestureRecognizer& recognizer) const override;

protected:
    bool beginTracking(const Touch& touch) override;
    bool continueTracking(const Touch& touch) override;
    void endTracking(const Touch* touch) override;
    void cancelTracking() override;
    void stateDidChange() override;

private:
    Rect trackRect() const;
    Rect thumbFrame(bool on) const;
    // Moves the thumb to the side `on` shows.
    void showSide(bool on, bool animated);

    std::shared_ptr<View> thumb_;
    bool on_ = false;
    // While a finger is on it: the side shown and whether the finger has dragged.
    bool shownOn_ = false;
    bool dragged_ = false;
    double touchStartX_ = 0;
};

}  // namespace ui
