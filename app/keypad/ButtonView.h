#pragma once

// One key of the keypad: a platform button filling the view with the key's template picture
// on it, carrying exactly one of a digit, an operator or an action. It owns the touch feedback
// (shrink to 90 % on touch down, a light haptic tap, full size again when the finger leaves or
// lifts, a second tap on a release outside) and reports touch down and release inside through
// onDown and onTap. Sounds, and what a key means, are the keypad's and its owner's.

#include <functional>
#include <memory>
#include <optional>

#include "app/engine/Operator.h"
#include "app/keypad/KeypadAction.h"
#include "platform/core/FeedbackGenerators.h"
#include "platform/core/Passkey.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace calc {

class ButtonView : public ui::View {
public:
    using Handler = std::function<void(std::optional<int> digit, std::optional<Operator> op,
                                       std::optional<KeypadAction> action)>;

    static constexpr double kPressedScale = 0.9;

    // Exactly one of digit, op and action is given.
    static std::shared_ptr<ButtonView> make(std::shared_ptr<const ui::Image> image,
                                            std::optional<int> digit, std::optional<Operator> op,
                                            std::optional<KeypadAction> action);
    ButtonView(core::Passkey<ButtonView>, std::shared_ptr<const ui::Image> image,
               std::optional<int> digit, std::optional<Operator> op,
               std::optional<KeypadAction> action);

    // Released inside.
    Handler onTap;
    // Touched down.
    Handler onDown;

    const std::shared_ptr<ui::Button>& btn() const { return btn_; }
    const core::ImpactFeedbackGenerator& generator() const { return generator_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    std::optional<int> digit() const { return digit_; }
    std::optional<Operator> op() const { return op_; }
    std::optional<KeypadAction> action() const { return action_; }
    // The finger has left the button during this touch.
    bool touchDragOutside() const { return touchDragOutside_; }

    void layoutSubviews() override;

private:
    void connect();
    void touchDown();
    void dragOutside();
    void touchUpInside();
    void touchUpOutside();

    std::shared_ptr<ui::Button> btn_;
    core::ImpactFeedbackGenerator generator_{core::ImpactStyle::light};
    std::shared_ptr<ui::ImageView> imageView_;
    std::optional<int> digit_;
    std::optional<Operator> op_;
    std::optional<KeypadAction> action_;
    bool touchDragOutside_ = false;
};

}  // namespace calc
