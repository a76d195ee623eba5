#pragma once

// The framework's general button: a plain view holding a platform button that fills it, with
// optional pictures centred on it, a title, a badge, custom content and a loading spinner. It
// owns the press feedback (highlight, optional shrink, dimming, a selection tick while the
// framework's haptics switch is on) and reports a click that ends inside it through onClick.
// What a click does, and where the button sits, is left to its owner.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/FeedbackGenerators.h"
#include "platform/core/Passkey.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace keystone {

class CustomButton : public ui::View {
public:
    struct Options {
        std::optional<double> width;
        std::optional<double> imageWidth;
        std::optional<double> imageHeight;
        // One image view per picture, in this order.
        std::vector<std::shared_ptr<const ui::Image>> images;
        std::shared_ptr<ui::View> badge;
        double height = 54;
        // Moves the badge's trailing edge from the button's horizontal centre.
        double badgeOffset = 0;
    };

    static constexpr double kDefaultImageWidth = 100;
    static constexpr double kDimmedAlpha = 0.4;
    static constexpr double kPressedAlpha = 0.7;
    static constexpr double kFadeDuration = 0.5;
    static constexpr int kTitleFontSize = 14;
    static constexpr double kBadgeTop = 4;

    static std::shared_ptr<CustomButton> make(Options options);
    CustomButton(core::Passkey<CustomButton>, Options options);

    // Factories.
    // A button of the height with a white border of width 1.
    static std::shared_ptr<CustomButton> outlined(double height);
    // An outlined button without border on the framework's stretchable template picture
    // (cap insets of 20 left and right) as its background.
    static constexpr std::string_view kPrimaryPictureName = "buttonPrimaryRound54";
    static std::shared_ptr<CustomButton> primary(std::string_view pictureName = kPrimaryPictureName,
                                                 double height = 54);
    // "-> title <-" in the mono face; a click opens address with the system.
    static std::shared_ptr<CustomButton> link(const std::string& title, std::string address);

    std::function<void(CustomButton&)> onClick;
    // The scale of the platform button while pressed, when set.
    std::optional<double> selectedScaleFactor;
    std::optional<std::string> debugIdentifier;
    // Presses are ignored while set.
    bool ignoreTouchEvents = false;

    const std::shared_ptr<ui::Button>& btn() const { return btn_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& imageViews() const { return imageViews_; }
    const core::SelectionFeedbackGenerator& generator() const { return generator_; }
    // A pending delayed fade-out, if any.
    const core::WorkItemPtr& fadeOutWorkItem() const { return fadeOutWorkItem_; }
    bool isDisabled() const { return disabled_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    bool isHighlighted() const { return highlighted_; }
    const Options& options() const { return options_; }

    // The title in "JetBrainsMono-Regular" 14, aligned as asked (centred by default).
    void setTitle(const std::string& title,
                  std::optional<ui::ContentHorizontalAlignment> alignment = std::nullopt);
    // Custom content inside the platform button, filling it; replaces the previous one.
    void setContentView(std::shared_ptr<ui::View> view);
    // The picture of the first image view (none without image views).
    void setImage(std::shared_ptr<const ui::Image> image);
    void tintImageViews(const ui::Color& color);
    // Ignored when index is out of range.
    void tintImageView(std::size_t index, const ui::Color& color);

    // Ignores presses from now on, dimmed to 0.4 unless asked otherwise.
    void disable(bool dimmed = true);
    // Takes presses again, at full opacity.
    void enable();

    // Cancels a pending delayed fade-out, then animates the opacity to alpha over 0.5 s.
    void fade(double alpha);
    // Animates the opacity to 0 over 0.5 s, then runs completion; after `delay` seconds (kept in
    // fadeOutWorkItem until then) when delay is above 0.
    void fadeOut(std::function<void()> completion = {}, double delay = 0);

    // On: content and title go transparent and a medium spinner in colour turns, vertically
    // centred and either centred or at the leading edge. Off: the spinner goes and content and
    // title come back.
    void setLoading(bool on, const ui::Color& color = ui::Color::white(), bool centered = true);

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    void connect();
    void touchDown();
    void touchUp(const ui::Touch* touch, bool inside);
    void endHighlight();
    bool ignoresPresses() const { return disabled_ || ignoreTouchEvents; }

    Options options_;
    std::shared_ptr<ui::Button> btn_;
    std::vector<std::shared_ptr<ui::ImageView>> imageViews_;
    core::SelectionFeedbackGenerator generator_;
    core::WorkItemPtr fadeOutWorkItem_;
    bool disabled_ = false;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    bool spinnerCentered_ = true;
    std::shared_ptr<ui::View> contentView_;
    bool highlighted_ = false;
};

}  // namespace keystone
