#pragma once

// The corner button that opens a screen's menu: a 60 x 60 CustomButton showing the main
// picture (the framework's "button-menu" unless given) over an optional background picture,
// both tinted by the owner's colours. It fades between an opacity for shown and one for hidden
// and reports clicks through onClick; what the click opens is the owner's business.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "keystone/CustomButton.h"
#include "platform/core/Passkey.h"

namespace keystone {

class MenuButton : public ui::View {
public:
    static constexpr ui::Size kButtonSize{60, 60};
    static constexpr double kImageSide = 40;
    static constexpr double kFadeInDuration = 0.5;
    static constexpr double kFadeOutDuration = 0.3;
    // The framework picture shown when no main picture is given.
    static constexpr std::string_view kPictureName = "button-menu";

    // The main controller makes it without pictures, fading between 1 and 0.001 (so that it
    // stays in place, practically invisible, while faded out).
    static std::shared_ptr<MenuButton> make(
        double fadeInAlpha, double fadeOutAlpha,
        std::shared_ptr<const ui::Image> mainImage = nullptr,
        std::shared_ptr<const ui::Image> backgroundImage = nullptr);
    MenuButton(core::Passkey<MenuButton>, std::shared_ptr<const ui::Image> mainImage,
               std::shared_ptr<const ui::Image> backgroundImage, double fadeInAlpha,
               double fadeOutAlpha);

    std::function<void()> onClick;

    const std::shared_ptr<CustomButton>& settingsButton() const { return settingsButton_; }
    ui::Size buttonSize() const { return kButtonSize; }
    std::optional<std::size_t> backgroundImageIndex() const { return backgroundImageIndex_; }
    std::size_t foregroundImageIndex() const { return foregroundImageIndex_; }
    double fadeInAlpha() const { return fadeInAlpha_; }
    double fadeOutAlpha() const { return fadeOutAlpha_; }
    const std::shared_ptr<const ui::Image>& mainImage() const { return mainImage_; }

    // Tints the foreground and background image views; each only when given.
    void setColors(std::optional<ui::Color> foreground, std::optional<ui::Color> background);
    // Unhides, then fades the button to fadeInAlpha over 0.5 s.
    void fadeIn();
    // Fades the button to fadeOutAlpha over 0.3 s; afterwards hidden exactly when that is 0.
    void fadeOut();

    ui::Size intrinsicContentSize() const override { return kButtonSize; }
    void layoutSubviews() override;

private:
    std::shared_ptr<CustomButton> settingsButton_;
    std::optional<std::size_t> backgroundImageIndex_;
    std::size_t foregroundImageIndex_ = 0;
    double fadeInAlpha_;
    double fadeOutAlpha_;
    std::shared_ptr<const ui::Image> mainImage_;
};

}  // namespace keystone
