/*
 * Turns the touch events of an inner button into feedback and callbacks. make() builds the view
 * and then connects four control events to private handlers. A touch down shrinks the button and
 * calls onDown; a release inside restores it and calls onTap, while a release outside only
 * restores it and gives a haptic tap. touchDragOutside_ lives for one touch and is reset by the
 * next touch down.
 */
#include "app/keypad/ButtonView.h"

namespace calc {

using ui::ControlEvent;

std::shared_ptr<ButtonView> ButtonView::make(std::shared_ptr<const ui::Image> image,
                                             std::optional<int> digit, std::optional<Operator> op,
                                             std::optional<KeypadAction> action) {
    auto view = std::make_shared<ButtonView>(core::Passkey<ButtonView>{}, std::move(image), digit,
                                             op, action);
    // Done after construction because connect() takes a weak reference to the view, which needs a
    // shared owner.
    view->connect();
    return view;
}

ButtonView::ButtonView(core::Passkey<ButtonView>, std::shared_ptr<const ui::Image> image,
                       std::optional<int> digit, std::optional<Operator> op,
                       std::optional<KeypadAction> action)
    : digit_(digit), op_(op), action_(action) {
    btn_ = std::make_shared<ui::Button>();
    addSubview(btn_);
    imageView_ = std::make_shared<ui::ImageView>(
        image ? image->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate) : nullptr);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    btn_->addSubview(imageView_);
}

void ButtonView::connect() {
    // The button stores these actions and the view owns the button, so a strong reference here
    // would keep the view alive for good. The locked self also holds the view while its handler
    // runs.
    std::weak_ptr<ButtonView> weak = weakAs<ButtonView>();
    auto on = [this, weak](ControlEvent event, void (ButtonView::*handler)()) {
        btn_->addAction(event, [weak, handler](ui::Control&, const ui::Touch*) {
            if (auto self = weak.lock()) ((*self).*handler)();
        });
    };
    on(ControlEvent::touchDown, &ButtonView::touchDown);
    on(ControlEvent::touchUpInside, &ButtonView::touchUpInside);
    on(ControlEvent::touchUpOutside, &ButtonView::touchUpOutside);
    on(ControlEvent::touchDragOutside, &ButtonView::dragOutside);
}

void ButtonView::touchDown() {
    touchDragOutside_ = false;
    // At once, not animated: the key must answer the finger immediately.
    btn_->setTransform(ui::AffineTransform::scale(kPressedScale, kPressedScale));
    generator_.impactOccurred();
    // Readies the generator for the next tap, which may be this touch's own release outside.
    generator_.prepare();
    if (onDown) onDown(digit_, op_, action_);
}

void ButtonView::dragOutside() {
    // Drag events repeat while the finger moves, so only the first one restores the size. Sliding
    // back in does not shrink the key again, but a release there still counts as a tap.
    if (touchDragOutside_) return;
    btn_->setTransform(ui::AffineTransform::identity());
    touchDragOutside_ = true;
}

void ButtonView::touchUpInside() {
    btn_->setTransform(ui::AffineTransform::identity());
    if (onTap) onTap(digit_, op_, action_);
}

void ButtonView::touchUpOutside() {
    btn_->setTransform(ui::AffineTransform::identity());
    generator_.impactOccurred();
}

void ButtonView::layoutSubviews() {
    // Bounds and centre rather than frame: the button is scaled while pressed.
    ui::Rect b = bounds();
    btn_->setBounds({{0, 0}, b.size});
    btn_->setCenter(b.center());
    // The picture is placed in the button's own coordinates, so it shrinks along with the button.
    imageView_->setFrame(btn_->bounds());
}

}  // namespace calc
