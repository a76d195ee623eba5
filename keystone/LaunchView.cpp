#include "keystone/LaunchView.h"

#include "keystone/Pictures.h"
#include "platform/core/Bundle.h"
#include "platform/core/Callbacks.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace keystone {

LaunchView::LaunchView() {
    splashImage_ = std::make_shared<ui::ImageView>(nullptr);
    splashImage_->setContentMode(ui::ContentMode::scaleAspectFill);
    addSubview(splashImage_);
}

// The picture fills a whole screen: decoding it at a sharper scale than the window's costs
// start-up time and memory for nothing, so it waits for the window, and for the next turn of the
// main queue: a launch that has its theme at once takes the view away before anything is drawn,
// and then nothing is decoded. In the browser it comes after the start, and the page's own
// launch screen stands in for it meanwhile.
void LaunchView::didMoveToWindow() {
    if (pendingPicture_) pendingPicture_->cancel();
    pendingPicture_.reset();
    if (!window()) return;
    pendingPicture_ =
        core::RunLoop::main().async(core::weakly(weakAs<LaunchView>(), [](LaunchView& self) {
            self.pendingPicture_.reset();
            self.showPictureForWindow();
        }));
}

void LaunchView::showPictureForWindow() {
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
