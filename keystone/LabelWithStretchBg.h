#pragma once

// A badge: a stretchable template picture, tinted by the view's tint colour, behind one centred
// label. It does not clip and takes no touches. Its natural size follows the label: the picture
// reaches horizontalPadding beyond the text on each side, and the text sits labelOffsetY below
// the picture's vertical centre. The text and its style are the owner's.

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace keystone {

class LabelWithStretchBg : public ui::ImageView {
public:
    // image is made a template stretching between the cap insets.
    LabelWithStretchBg(std::shared_ptr<const ui::Image> image, const ui::EdgeInsets& capInsets);
    // The skin pickers' badge: black mono text on the framework's yellow "badge-yellow" capsule;
    // null when the picture is missing.
    static std::shared_ptr<LabelWithStretchBg> yellowBadge(const std::string& text);

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    double horizontalPadding = 10;
    double labelOffsetY = 0.5;

    ui::Size intrinsicContentSize() const override;
    ui::Size sizeThatFits(ui::Size /*size*/) const override { return intrinsicContentSize(); }
    void subviewIntrinsicContentSizeDidChange(ui::View& subview) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
};

}  // namespace keystone
