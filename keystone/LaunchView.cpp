#include "keystone/LaunchView.h"

#include "keystone/Pictures.h"

namespace keystone {

LaunchView::LaunchView() {
    splashImage_ = std::make_shared<ui::ImageView>(appPicture(kPictureName));
    splashImage_->setContentMode(ui::ContentMode::scaleAspectFill);
    addSubview(splashImage_);
}

void LaunchView::layoutSubviews() {
    splashImage_->setFrame(bounds());
}

}  // namespace keystone
