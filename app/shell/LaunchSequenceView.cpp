#include "app/shell/LaunchSequenceView.h"

#include "app/shell/Sounds.h"
#include "keystone/CustomButton.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoView.h"

namespace calc {

std::shared_ptr<LaunchSequenceView> LaunchSequenceView::make(
    std::weak_ptr<ui::ViewController> viewController, std::shared_ptr<Sounds> sounds, Mode mode) {
    auto view =
        std::make_shared<LaunchSequenceView>(std::move(viewController), std::move(sounds), mode);
    view->build();
    return view;
}

LaunchSequenceView::LaunchSequenceView(std::weak_ptr<ui::ViewController> viewController,
                                       std::shared_ptr<Sounds> sounds, Mode mode)
    : mode_(mode), viewController_(std::move(viewController)), sounds_(std::move(sounds)) {}

LaunchSequenceView::~LaunchSequenceView() {
    if (poemTimer_) poemTimer_->invalidate();
}

void LaunchSequenceView::build() {}
void LaunchSequenceView::start() {}
void LaunchSequenceView::endVideo() {}
void LaunchSequenceView::advance() {}
void LaunchSequenceView::layoutSubviews() {}
void LaunchSequenceView::onVideoEnd() {}
void LaunchSequenceView::onTap(ui::GestureRecognizer& /*recognizer*/) {}

std::weak_ptr<LaunchSequenceView> LaunchSequenceView::weakSelf() {
    return std::static_pointer_cast<LaunchSequenceView>(shared_from_this());
}

}  // namespace calc
