#include "keystone/LaunchView.h"

#include "keystone/Pictures.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Window.h"

namespace keystone {

LaunchView::LaunchView() {
    splashImage_ = std::make_shared<ui::ImageView>(nullptr);
    splashImage_->setContentMode(ui::ContentMode::scaleAspectFill);
    addSubview(splashImage_);
}

// The picture fills a whole screen: decoding it at a sharper scale than the window's costs
// start-up time and memory for nothing, so it waits for the window. In the browser it comes
// after the start, and the page's own launch screen stands in for it meanwhile.
void LaunchView::didMoveToWindow() {
    const ui::Window* shownIn = window();
    if (!shownIn) return;
    const auto& current = splashImage_->image();
    if (current && current->scale() == shownIn->scale()) return;
    showBundlePicture(splashImage_, core::Bundle::main(), kPictureName, shownIn->scale());
}

void LaunchView::layoutSubviews() {
    splashImage_->setFrame(bounds());
}

}  // namespace keystone
