/*
 * Shows the equals glyph at a fixed size, from the left edge and shifted off the vertical centre.
 * The constructor loads the picture as a template so that the theme's colour can tint it; without
 * a theme no tint is set.
 */
#include "app/keypad/DisplayItemEquals.h"

#include "app/keypad/ReadoutTypography.h"
#include "keystone/Pictures.h"
#include "platform/ui/Layout.h"

namespace calc {

DisplayItemEquals::DisplayItemEquals(std::string workingTotal, const ThemePtr& theme)
    : workingTotal_(std::move(workingTotal)),
      lbl_(std::make_shared<ui::Label>()),
      stack_(std::make_shared<ui::StackView>()) {
    auto image = keystone::requiredAppPicture(readout::kEqualsPicture)
                     ->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate);
    imgEquals_ = std::make_shared<ui::ImageView>(std::move(image));
    if (theme) imgEquals_->setTintColor(theme->colors().color("equals").light);
    imgEquals_->setContentMode(ui::ContentMode::scaleAspectFill);
    addSubview(imgEquals_);
}

ui::Size DisplayItemEquals::intrinsicContentSize() const {
    // Only the width is fixed; the height is left to the line that holds the item.
    return {readout::kGlyphSide, kNoIntrinsicMetric};
}

void DisplayItemEquals::layoutSubviews() {
    ui::Rect b = bounds();
    // The regular offset is used at every width, as this item has no compact form.
    imgEquals_->setFrame(ui::LayoutRect(readout::kGlyphSide, readout::kGlyphSide)
                             .left(b.minX())
                             .centerY(b.midY() + readout::kRegularGlyphOffset)
                             .rect());
}

}  // namespace calc
