/*
 * Wraps a CustomButton in a view that tints its pictures, fades it and passes its clicks on.
 * Opacity is changed on the inner button, while hiding applies to this outer view. The image
 * indices chosen in the constructor tell setColors which image view takes which colour.
 */
#include "keystone/MenuButton.h"

#include "keystone/Pictures.h"
#include "platform/ui/Layout.h"

namespace keystone {
namespace {

std::shared_ptr<const ui::Image> asTemplate(const std::shared_ptr<const ui::Image>& image) {
    // Template rendering lets the tint colour replace the picture's own colours. A null picture
    // stays null.
    return image ? image->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate) : nullptr;
}

}  // namespace

std::shared_ptr<MenuButton> MenuButton::make(double fadeInAlpha, double fadeOutAlpha,
                                             std::shared_ptr<const ui::Image> mainImage,
                                             std::shared_ptr<const ui::Image> backgroundImage) {
    auto button =
        std::make_shared<MenuButton>(core::Passkey<MenuButton>{}, std::move(mainImage),
                                     std::move(backgroundImage), fadeInAlpha, fadeOutAlpha);
    // The handler is attached here because a weak pointer needs the finished shared object. A
    // strong one would make a cycle, as this view owns settingsButton_, which keeps the handler.
    std::weak_ptr<MenuButton> weak = button;
    button->settingsButton_->onClick = [weak](CustomButton&) {
        auto self = weak.lock();
        if (self && self->onClick) self->onClick();
    };
    return button;
}

MenuButton::MenuButton(core::Passkey<MenuButton>, std::shared_ptr<const ui::Image> mainImage,
                       std::shared_ptr<const ui::Image> backgroundImage, double fadeInAlpha,
                       double fadeOutAlpha)
    : fadeInAlpha_(fadeInAlpha), fadeOutAlpha_(fadeOutAlpha) {
    mainImage_ = asTemplate(mainImage ? mainImage : frameworkPicture(kPictureName));
    CustomButton::Options options;
    options.width = kButtonSize.width;
    options.height = kButtonSize.height;
    options.imageWidth = kImageSide;
    options.imageHeight = kImageSide;
    if (backgroundImage) {
        // The order of this list fixes the indices: background 0 and foreground 1, or foreground 0
        // when there is no background.
        options.images = {asTemplate(backgroundImage), mainImage_};
        backgroundImageIndex_ = 0;
        foregroundImageIndex_ = 1;
    } else {
        options.images = {mainImage_};
        foregroundImageIndex_ = 0;
    }
    settingsButton_ = CustomButton::make(std::move(options));
    settingsButton_->setAlpha(fadeOutAlpha_);
    addSubview(settingsButton_);
    setIntrinsicContentSize(kButtonSize);
}

void MenuButton::setColors(std::optional<ui::Color> foreground,
                           std::optional<ui::Color> background) {
    // Without a background picture the index is empty, and a background colour is ignored.
    if (background && backgroundImageIndex_) {
        settingsButton_->tintImageView(*backgroundImageIndex_, *background);
    }
    if (foreground) settingsButton_->tintImageView(foregroundImageIndex_, *foreground);
}

void MenuButton::fadeIn() {
    // A fade-out to 0 leaves the view hidden, so it must be unhidden or the fade would not be
    // seen.
    setHidden(false);
    settingsButton_->fade(fadeInAlpha_);
}

void MenuButton::fadeOut() {
    std::weak_ptr<MenuButton> weak = weakAs<MenuButton>();
    ui::View::animate(
        kFadeOutDuration,
        [weak] {
            if (auto self = weak.lock()) self->settingsButton_->setAlpha(self->fadeOutAlpha_);
        },
        [weak](bool) {
            // Hiding waits for the end of the animation so that the fade can be seen. With
            // fadeOutAlpha 0.001 the comparison is false and the view stays unhidden; with 0 it is
            // hidden.
            if (auto self = weak.lock()) self->setHidden(self->fadeOutAlpha_ == 0);
        });
}

void MenuButton::layoutSubviews() {
    settingsButton_->setFrame(ui::centered(bounds(), kButtonSize));
}

}  // namespace keystone
