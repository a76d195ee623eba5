#pragma once

// The tutorial's overlay: one large outlined line of text near the top of the screen. It never
// takes touches, so everything under it keeps working; presenting and fading it is left to the
// tutorial and the controller.

#include <memory>
#include <string>

#include "platform/core/Passkey.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace calc {

class TutorialMessage : public ui::View {
public:
    static constexpr double kFontSize = 36;
    static constexpr double kSideInset = 29;
    static constexpr double kCenterFromTop = 210;
    static constexpr double kStrokeWidth = -2;

    // The message is the already translated text.
    static std::shared_ptr<TutorialMessage> make(std::string message);
    TutorialMessage(core::Passkey<TutorialMessage>, std::string message);

    const std::string& message() const { return message_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }

    View* hitTest(ui::Point point) override;
    void layoutSubviews() override;

private:
    std::string message_;
    std::shared_ptr<ui::Label> label_;
};

}  // namespace calc
