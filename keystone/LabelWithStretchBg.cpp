#include "keystone/LabelWithStretchBg.h"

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

}  // namespace keystone
