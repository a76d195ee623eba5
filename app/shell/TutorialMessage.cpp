#include "app/shell/TutorialMessage.h"

namespace calc {

std::shared_ptr<TutorialMessage> TutorialMessage::make(std::string message) {
    return std::make_shared<TutorialMessage>(std::move(message));
}

TutorialMessage::TutorialMessage(std::string message)
    : message_(std::move(message)), label_(std::make_shared<ui::Label>(message_)) {
    addSubview(label_);
}

ui::View* TutorialMessage::hitTest(ui::Point /*point*/) {
    return nullptr;
}

void TutorialMessage::layoutSubviews() {}

}  // namespace calc
