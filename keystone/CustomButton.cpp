/*
 * Wraps a platform button in a view that adds press feedback, fades, a loading spinner and its own
 * layout. Touch events of the inner button go through touchDown and touchUp, which keep the
 * highlight state and call onClick for a release inside the view. Press feedback changes the
 * opacity of the inner button, while disabling and fading change that of the outer view, so
 * neither overwrites the other. Closures that outlast a call hold the button weakly. Subviews get
 * their frames in layoutSubviews, so changes that affect them ask for a new layout.
 */
#include "keystone/CustomButton.h"

#include <algorithm>

#include "keystone/DSType.h"
#include "keystone/HapticsManager.h"
#include "keystone/Pictures.h"
#include "platform/core/AddressOpener.h"
#include "platform/ui/Layout.h"

namespace keystone {

using ui::ControlEvent;

// Wiring is a separate step because connect needs a weak reference to the button, which is
// available only once make_shared has returned.
std::shared_ptr<CustomButton> CustomButton::make(Options options) {
    auto button = std::make_shared<CustomButton>(core::Passkey<CustomButton>{}, std::move(options));
    button->connect();
    return button;
}

CustomButton::CustomButton(core::Passkey<CustomButton>, Options options)
    : options_(std::move(options)) {
    // Reads options_, since the parameter has been moved from by now. The number of image views is
    // fixed here; setImage and the tint methods only change existing ones.
    for (const auto& image : options_.images) {
        auto view = std::make_shared<ui::ImageView>(image);
        view->setContentMode(ui::ContentMode::scaleAspectFit);
        imageViews_.push_back(std::move(view));
    }
    btn_ = std::make_shared<ui::Button>();
    for (const auto& view : imageViews_)
        btn_->addSubview(view);
    btn_->setTitleColor(ui::Color::white());
    addSubview(btn_);
    if (options_.badge) btn_->addSubview(options_.badge);
    invalidateIntrinsicContentSize();
}

void CustomButton::connect() {
    // The button owns btn_, which keeps these actions; a strong capture would form a cycle and the
    // button would never be freed.
    std::weak_ptr<CustomButton> weak = weakAs<CustomButton>();
    btn_->addAction(ControlEvent::touchDown, [weak](ui::Control&, const ui::Touch*) {
        if (auto self = weak.lock()) self->touchDown();
    });
    btn_->addAction(ControlEvent::touchUpInside, [weak](ui::Control&, const ui::Touch* touch) {
        if (auto self = weak.lock()) self->touchUp(touch, true);
    });
    // A release outside and a cancelled touch both end the highlight without a click.
    for (ControlEvent event : {ControlEvent::touchUpOutside, ControlEvent::touchCancel}) {
        btn_->addAction(event, [weak](ui::Control&, const ui::Touch* touch) {
            if (auto self = weak.lock()) self->touchUp(touch, false);
        });
    }
}

void CustomButton::touchDown() {
    // A second touch down during a press is ignored, so it gives no second tick.
    if (ignoresPresses() || highlighted_) return;
    highlighted_ = true;
    if (selectedScaleFactor) {
        btn_->setTransform(ui::AffineTransform::scale(*selectedScaleFactor, *selectedScaleFactor));
    }
    btn_->setAlpha(kPressedAlpha);
    if (HapticsManager::isEnabled()) {
        generator_.selectionChanged();
        // Readies the generator for the tick that endHighlight gives on release.
        generator_.prepare();
    }
}

void CustomButton::endHighlight() {
    // Without a highlight there is nothing to undo, and no tick is given.
    if (!highlighted_) return;
    highlighted_ = false;
    btn_->setTransform(ui::AffineTransform::identity());
    btn_->setAlpha(1);
    if (HapticsManager::isEnabled()) generator_.selectionChanged();
}

void CustomButton::touchUp(const ui::Touch* touch, bool inside) {
    if (ignoresPresses()) return;
    // The highlight ends before onClick runs, so the handler finds the button at its normal size
    // and opacity.
    endHighlight();
    if (!inside || !touch) return;
    // The platform button counts a release a little beyond its edge as inside; a click needs
    // the finger on the view itself.
    if (!bounds().contains(touch->locationIn(this))) return;
    // The handler may drop the owner's last reference to this button; keepAlive holds it, and
    // onClick with it, until the call returns.
    auto keepAlive = sharedAs<CustomButton>();
    if (onClick) onClick(*this);
}

void CustomButton::setTitle(const std::string& title,
                            std::optional<ui::ContentHorizontalAlignment> alignment) {
    btn_->setTitle(title);
    btn_->titleLabel()->setFont(DSType::jetBrainsMonoRegular(kTitleFontSize));
    // Set anew on each call: without an argument, an earlier alignment goes back to centre.
    btn_->setContentHorizontalAlignment(alignment.value_or(ui::ContentHorizontalAlignment::center));
    setNeedsLayout();
}

void CustomButton::setContentView(std::shared_ptr<ui::View> view) {
    // The old view leaves before the new one is added; a null view just clears the content.
    if (contentView_) contentView_->removeFromSuperview();
    contentView_ = std::move(view);
    if (contentView_) btn_->addSubview(contentView_);
    setNeedsLayout();
}

void CustomButton::setImage(std::shared_ptr<const ui::Image> image) {
    if (imageViews_.empty()) return;
    imageViews_.front()->setImage(std::move(image));
}

void CustomButton::tintImageViews(const ui::Color& color) {
    for (const auto& view : imageViews_)
        view->setTintColor(color);
}

void CustomButton::tintImageView(std::size_t index, const ui::Color& color) {
    if (index >= imageViews_.size()) return;
    imageViews_[index]->setTintColor(color);
}

void CustomButton::disable(bool dimmed) {
    disabled_ = true;
    // With dimmed false the opacity stays as it is, and only the presses stop.
    if (dimmed) setAlpha(kDimmedAlpha);
}

void CustomButton::enable() {
    // ignoreTouchEvents is a separate switch: while it is set, presses stay ignored after enable.
    // The opacity goes to 1 even if a fade had lowered it.
    disabled_ = false;
    setAlpha(1);
}

void CustomButton::fade(double alpha) {
    // Otherwise a delayed fade-out asked for earlier would still start later and take the opacity
    // to 0.
    if (fadeOutWorkItem_) fadeOutWorkItem_->cancel();
    fadeOutWorkItem_.reset();
    std::weak_ptr<CustomButton> weak = weakAs<CustomButton>();
    ui::View::animate(kFadeDuration, [weak, alpha] {
        if (auto self = weak.lock()) self->setAlpha(alpha);
    });
}

void CustomButton::fadeOut(std::function<void()> completion, double delay) {
    std::weak_ptr<CustomButton> weak = weakAs<CustomButton>();
    auto run = [weak, completion = std::move(completion)] {
        auto self = weak.lock();
        // If the button is gone when the delay ends, completion is not called. Once the animation
        // has started, completion no longer depends on the button.
        if (!self) return;
        // Emptied as the fade starts, so that fadeOutWorkItem shows only a fade still waiting.
        self->fadeOutWorkItem_.reset();
        ui::View::animate(
            kFadeDuration,
            [weak] {
                if (auto s = weak.lock()) s->setAlpha(0);
            },
            [completion](bool) {
                if (completion) completion();
            });
    };
    if (delay <= 0) {
        run();
        return;
    }
    // A new delayed fade-out replaces the waiting one, whose completion then does not run.
    if (fadeOutWorkItem_) fadeOutWorkItem_->cancel();
    fadeOutWorkItem_ = std::make_shared<core::WorkItem>(std::move(run));
    core::RunLoop::main().asyncAfter(delay, fadeOutWorkItem_);
}

void CustomButton::setLoading(bool on, const ui::Color& color, bool centered) {
    if (on) {
        // A repeated call while loading changes nothing; the first colour and position stay.
        if (spinner_) return;
        // Hidden by opacity rather than removed, so content and title keep their place. Pictures
        // and badge stay visible, and presses still count unless the owner disables the button.
        if (contentView_) contentView_->setAlpha(0);
        btn_->titleLabel()->setAlpha(0);
        spinner_ =
            std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::medium);
        spinner_->setColor(color);
        spinnerCentered_ = centered;
        btn_->addSubview(spinner_);
        spinner_->startAnimating();
        setNeedsLayout();
        return;
    }
    // Turning loading off without a spinner leaves the opacity of content and title alone.
    if (!spinner_) return;
    spinner_->stopAnimating();
    spinner_->removeFromSuperview();
    spinner_.reset();
    if (contentView_) contentView_->setAlpha(1);
    btn_->titleLabel()->setAlpha(1);
}

ui::Size CustomButton::intrinsicContentSize() const {
    // Without a width in the options, the width is left to the surrounding layout.
    return {options_.width.value_or(kNoIntrinsicMetric), options_.height};
}

void CustomButton::layoutSubviews() {
    ui::Rect b = bounds();
    // Bounds and centre rather than frame: the button may be scaled while pressed.
    btn_->setBounds({{0, 0}, b.size});
    btn_->setCenter(b.center());
    ui::Rect inner = btn_->bounds();

    // Each side falls back on its own: with width 200, height 54 and no image size, pictures get
    // 200 x 54; without a width either, 100 x 54.
    ui::Size imageSize{options_.imageWidth.value_or(options_.width.value_or(kDefaultImageWidth)),
                       options_.imageHeight.value_or(options_.height)};
    for (const auto& view : imageViews_)
        view->setFrame(ui::centered(inner, imageSize));
    if (contentView_) contentView_->setFrame(inner);
    if (options_.badge) {
        ui::Size s = options_.badge->layoutSize();
        // A negative measure counts as 0, so the badge never gets an inverted frame.
        s.width = std::max(0.0, s.width);
        s.height = std::max(0.0, s.height);
        // In a button 200 wide with badgeOffset 30, a badge 20 wide spans x 110 to 130, its top at
        // 4.
        options_.badge->setFrame(ui::LayoutRect(s)
                                     .top(inner.minY() + kBadgeTop)
                                     .right(inner.midX() + options_.badgeOffset)
                                     .rect());
    }
    if (spinner_) {
        ui::Size s = spinner_->intrinsicContentSize();
        ui::LayoutRect r(s);
        r.centerY(inner.midY());
        if (spinnerCentered_) {
            r.centerX(inner.midX());
        } else {
            r.left(inner.minX());
        }
        spinner_->setFrame(r.rect());
    }
}

std::shared_ptr<CustomButton> CustomButton::outlined(double height) {
    Options options;
    options.height = height;
    auto button = make(std::move(options));
    button->setBorderColor(ui::Color::white());
    button->setBorderWidth(1);
    return button;
}

std::shared_ptr<CustomButton> CustomButton::primary(std::string_view pictureName, double height) {
    auto button = outlined(height);
    // Takes back the border that outlined has set; when the picture is missing, the button has
    // neither border nor background.
    button->setBorderWidth(0);
    if (auto picture = frameworkPicture(pictureName)) {
        button->btn()->setBackgroundImage(
            picture->resizable({0, 20, 0, 20})
                ->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    }
    return button;
}

std::shared_ptr<CustomButton> CustomButton::link(const std::string& title, std::string address) {
    Options options;
    options.height = 54;
    auto button = make(std::move(options));
    button->setTitle("-> " + title + " <-");
    // The handler owns its copy of address. An owner who sets onClick later replaces the opening
    // of the address.
    button->onClick = [address = std::move(address)](CustomButton&) {
        core::AddressOpener::shared()->open(address);
    };
    return button;
}

}  // namespace keystone
