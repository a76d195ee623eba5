#pragma once

// The screen of an in-app notice: a headline, a body text, the notice's picture (or custom
// view) taking whatever height is left, and one action button near the bottom, in black on
// white or white on black. It is a navigation container with a hidden bar and one page, made
// for one notice. Clicking the button reports the link's id through onLinkTapped; what the id
// means, and closing the screen, are the presenter's.

#include <functional>
#include <memory>
#include <string>

#include "keystone/CustomButton.h"
#include "keystone/NotificationV2.h"
#include "platform/core/Passkey.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace keystone {

class NotificationViewController : public ui::NavigationController {
public:
    static constexpr double kTitleTop = 32;
    static constexpr double kTitleSide = 16;
    static constexpr double kBodyTop = 4;
    static constexpr double kSide = 32;
    static constexpr double kPictureSpacing = 16;
    static constexpr double kButtonHeight = 54;
    static constexpr double kButtonBottom = 50;
    static constexpr double kButtonCornerRadius = 28;
    static constexpr double kTitleLineHeightMultiple = 0.85;
    static constexpr float kSecondaryTitleAlpha = 0.4f;

    static std::shared_ptr<NotificationViewController> make(NotificationV2 notice);
    NotificationViewController(core::Passkey<NotificationViewController>, NotificationV2 notice);

    // The button was clicked: the link's id.
    std::function<void(const std::string& linkId)> onLinkTapped;

    const NotificationV2& notice() const { return notice_; }
    ui::Color backgroundColor() const;
    ui::Color textColor() const;

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<CustomButton>& button() const { return button_; }
    // The custom content view, or the image view showing the picture.
    const std::shared_ptr<ui::View>& pictureView() const { return pictureView_; }

private:
    void setUpPage();
    void layoutPage(ui::View& page);

    NotificationV2 notice_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> bodyLabel_;
    std::shared_ptr<CustomButton> button_;
    std::shared_ptr<ui::View> pictureView_;
};

}  // namespace keystone
