/*
 * Shows one centred, outlined message and keeps it clear of the screen's edges. The constructor
 * puts the styled text into a single label; layoutSubviews then picks a width that balances the
 * lines and places the label around a fixed height.
 */
#include "app/shell/TutorialMessage.h"

#include <algorithm>

#include "keystone/DSType.h"

namespace calc {

std::shared_ptr<TutorialMessage> TutorialMessage::make(std::string message) {
    return std::make_shared<TutorialMessage>(core::Passkey<TutorialMessage>{}, std::move(message));
}

TutorialMessage::TutorialMessage(core::Passkey<TutorialMessage>, std::string message)
    : message_(std::move(message)), label_(std::make_shared<ui::Label>()) {
    setUserInteractionEnabled(false);
    ui::TextAttributes attributes;
    attributes.font = keystone::DSType::neumaticGothicBold(static_cast<int>(kFontSize));
    attributes.color = ui::Color::white();
    attributes.strokeColor = ui::Color::black();
    attributes.strokeWidth = kStrokeWidth;
    ui::AttributedString text(message_, attributes);
    text.paragraph.alignment = ui::TextAlignment::center;
    text.paragraph.lineBreakMode = ui::LineBreakMode::byWordWrapping;
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(ui::LineBreakMode::byWordWrapping);
    label_->setAttributedText(std::move(text));
    addSubview(label_);
}

ui::View* TutorialMessage::hitTest(ui::Point /*point*/) {
    // Only shows; taps reach the readout and keypad underneath.
    return nullptr;
}

void TutorialMessage::layoutSubviews() {
    const ui::Rect area = bounds();
    // Lines of about equal length, not a word left alone on the last one.
    const double width = label_->balancedWidth(std::max(0.0, area.size.width - 2 * kSideInset));
    label_->setPreferredMaxLayoutWidth(width);
    // The width is settled first, since the height depends on where the lines break; 1e6 stands
    // for no height limit. In an area 390 wide the label may use 390 - 2 * 29 = 332. If the text
    // comes out 90 high, its top lies at 210 - 45 = 165.
    const double height = label_->sizeThatFits({width, 1e6}).height;
    label_->setFrame(
        {{area.midX() - width / 2, area.origin.y + kCenterFromTop - height / 2}, {width, height}});
}

}  // namespace calc
