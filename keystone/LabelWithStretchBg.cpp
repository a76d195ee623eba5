/*
 * Builds a badge whose width follows its label and whose height follows its background picture. A
 * change of the label's natural size invalidates the badge's own size and asks for a new layout,
 * which centres the text again.
 */
#include "keystone/LabelWithStretchBg.h"

#include "keystone/DSColor.h"
#include "keystone/Pictures.h"
#include "keystone/Styling.h"

#include "platform/ui/Layout.h"

namespace keystone {

LabelWithStretchBg::LabelWithStretchBg(std::shared_ptr<const ui::Image> image,
                                       const ui::EdgeInsets& capInsets) {
    if (image) {
        setImage(
            image->resizable(capInsets)->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    }
    setClipsToBounds(false);
    setUserInteractionEnabled(false);
    label_ = std::make_shared<ui::Label>();
    label_->setTextAlignment(ui::TextAlignment::center);
    addSubview(label_);
}

ui::Size LabelWithStretchBg::intrinsicContentSize() const {
    ui::Size text = label_->intrinsicContentSize();
    // The picture alone sets the height, however tall the text is; the text's height counts only
    // without a picture. With the default padding, text 40 wide gives a badge 40 + 2 * 10 = 60
    // wide.
    double height = image() ? image()->size().height : text.height;
    return {text.width + 2 * horizontalPadding, height};
}

void LabelWithStretchBg::subviewIntrinsicContentSizeDidChange(ui::View& /*subview*/) {
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void LabelWithStretchBg::layoutSubviews() {
    ui::Size text = label_->intrinsicContentSize();
    label_->setFrame(ui::centered(bounds(), text, {0, labelOffsetY}));
}

std::shared_ptr<LabelWithStretchBg> LabelWithStretchBg::yellowBadge(const std::string& text) {
    auto picture = frameworkPicture("badge-yellow");
    // Callers must check for null before they use the badge.
    if (!picture) return nullptr;
    auto badge = std::make_shared<LabelWithStretchBg>(picture, ui::EdgeInsets{0, 12, 0, 12});
    badge->setTintColor(DSColor::color(DSColor::Palette::yellow50));
    badge->label()->setText(text);
    badge->label()->setTextColor(ui::Color::black());
    Styling::monoLabelStyle(*badge->label(), ui::TextAlignment::center);
    return badge;
}

}  // namespace keystone
