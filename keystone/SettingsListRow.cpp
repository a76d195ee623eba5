/*
 * Builds a fixed-height row from a Content value and passes taps on to its owner. The constructor
 * creates the trailing text, icon and spinner only when the content asks for them, so a null
 * member means that part is absent. Layout places the trailing parts first and gives the title the
 * width that remains.
 */
#include "keystone/SettingsListRow.h"

#include <algorithm>

#include "keystone/DSColor.h"
#include "keystone/DSType.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace keystone {

std::shared_ptr<SettingsListRow> SettingsListRow::make(Content content) {
    auto row =
        std::make_shared<SettingsListRow>(core::Passkey<SettingsListRow>{}, std::move(content));
    // The recognizer is attached here because a weak pointer needs the row to be owned already. A
    // strong one would have the row's own recognizer keep it alive.
    std::weak_ptr<SettingsListRow> weak = row;
    row->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
            if (recognizer.state() != ui::GestureState::ended) return;
            // Holding the row during the call keeps it alive even if onTap drops the owner's last
            // reference. onTap is read at each tap, so it can be set after make.
            auto self = weak.lock();
            if (self && self->onTap) self->onTap();
        }));
    return row;
}

SettingsListRow::SettingsListRow(core::Passkey<SettingsListRow>, Content content)
    : content_(std::move(content)) {
    accessibilityLabel = content_.title;
    setBackgroundColor(DSColor::color(DSColor::Palette::gray90));

    icon_ = std::make_shared<ui::ImageView>(content_.image);
    icon_->setContentMode(ui::ContentMode::scaleToFill);
    addSubview(icon_);

    titleLabel_ = std::make_shared<ui::Label>(content_.title);
    titleLabel_->setTextColor(ui::Color::white());
    DSType::apply(DSType::Style::bodyLargeFGVM, *titleLabel_);
    addSubview(titleLabel_);

    if (content_.rightText) {
        rightLabel_ = std::make_shared<ui::Label>(*content_.rightText);
        rightLabel_->setTextColor(ui::Color::white());
        DSType::apply(DSType::Style::labelLargeVM, *rightLabel_);
        addSubview(rightLabel_);
    }
    if (content_.rightImage) {
        rightIcon_ = std::make_shared<ui::ImageView>(content_.rightImage);
        rightIcon_->setContentMode(ui::ContentMode::scaleAspectFit);
        addSubview(rightIcon_);
    }
    if (content_.showSpinner) {
        spinner_ = std::make_shared<ui::ActivityIndicatorView>();
        spinner_->setColor(ui::Color::white());
        addSubview(spinner_);
        spinner_->startAnimating();
    }

    separator_ = std::make_shared<ui::View>();
    // The last row's separator takes the row's background colour instead of being left out, so
    // separator_ is set on each row and layout needs no check.
    separator_->setBackgroundColor(
        DSColor::color(content_.isLast ? DSColor::Palette::gray90 : DSColor::Palette::gray70));
    addSubview(separator_);
}

void SettingsListRow::layoutSubviews() {
    ui::Rect b = bounds();
    double midY = b.midY();
    icon_->setFrame(ui::LayoutRect(kIconSide, kIconSide).left(b.minX() + kPadding).centerY(midY));

    // From the trailing edge inwards: spinner, right icon, right text.
    double right = b.maxX() - kPadding;
    // Puts a view against the current right edge and moves that edge inwards past it. In a row 320
    // wide a spinner 20 wide takes 300 to 320 and leaves the edge at 292; the right icon then
    // takes 268 to 292 and leaves it at 260.
    auto placeRight = [&](ui::View& view, ui::Size size) {
        view.setFrame(ui::LayoutRect(size).right(right).centerY(midY));
        right -= size.width + kSpacing;
    };
    if (spinner_) placeRight(*spinner_, spinner_->intrinsicContentSize());
    if (rightIcon_) placeRight(*rightIcon_, {kRightIconSide, kRightIconSide});
    if (rightLabel_) placeRight(*rightLabel_, rightLabel_->intrinsicContentSize());

    // Reads the icon's frame, so the icon must have been placed before.
    double titleLeft = icon_->frame().maxX() + kSpacing;
    ui::Size title = titleLabel_->intrinsicContentSize();
    // The title keeps its natural width unless the trailing parts leave less: with the edge at 260
    // and the title starting at 40 it gets at most 220. When no room is left the width is 0
    // instead of negative.
    titleLabel_->setFrame(
        ui::LayoutRect(std::max(0.0, std::min(title.width, right - titleLeft)), title.height)
            .left(titleLeft)
            .centerY(midY));
    // Under the title, as the other settings rows draw their dividers.
    separator_->setFrame({titleLeft, b.maxY() - kSeparatorHeight,
                          std::max(0.0, b.maxX() - titleLeft), kSeparatorHeight});
}

}  // namespace keystone
