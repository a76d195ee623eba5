/*
 * Wraps one label and keeps it centred.
 */
#include "app/shell/CenteredTitleView.h"

#include <algorithm>

#include "keystone/DSType.h"
#include "platform/ui/Layout.h"

namespace calc {

CenteredTitleView::CenteredTitleView(const std::string& title)
    : label_(std::make_shared<ui::Label>(title)) {
    label_->setFont(keystone::DSType::foundersGroteskBold(kFontSize));
    label_->setTextColor(ui::Color::white());
    addSubview(label_);
}

void CenteredTitleView::layoutSubviews() {
    ui::Size text = label_->intrinsicContentSize();
    ui::Rect b = bounds();
    // The width is capped at the view's own: a 300-point title in 200 points gets a 200-point
    // frame, while the height stays the text's.
    label_->setFrame(ui::centered(b, {std::min(text.width, b.width()), text.height}));
}

}  // namespace calc
