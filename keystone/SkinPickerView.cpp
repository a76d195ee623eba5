/*
 * Builds the browser's views and drives the change from one preview to the next. Skins reported by
 * the thumbnail strip arrive in showDetail, which puts a new preview beneath the strip, fades it
 * in as the old one fades out, and raises its texts. Presses on the wear and close buttons are
 * only passed on to the host's callbacks. Callbacks stored in subviews hold the browser weakly,
 * since it owns those subviews and a strong reference would form a cycle.
 */
#include "keystone/SkinPickerView.h"

#include "keystone/FrameworkStrings.h"
#include "keystone/Pictures.h"
#include "platform/ui/Layout.h"

namespace keystone {
namespace {

constexpr double kSpringDamping = 0.85;
constexpr double kRiseDuration = 0.6;
constexpr double kAppearDuration = 0.4;
constexpr double kAppearDelay = 0.1;
constexpr double kCloseIconSide = 32;
constexpr float kCloseBackgroundAlpha = 0.45f;

}  // namespace

std::shared_ptr<SkinPickerView> SkinPickerView::make(const std::vector<ThemeInfo>& themes,
                                                     std::optional<std::string> currentThemeId,
                                                     std::optional<std::string> initialThemeId,
                                                     bool showsCloseButton) {
    auto view = std::make_shared<SkinPickerView>(core::Passkey<SkinPickerView>{}, themes,
                                                 std::move(currentThemeId), showsCloseButton);
    // Runs after make_shared because the callbacks set up in build need a weak pointer to the
    // view, and no shared_ptr owns it while the constructor runs.
    view->build(initialThemeId);
    return view;
}

SkinPickerView::SkinPickerView(core::Passkey<SkinPickerView>, const std::vector<ThemeInfo>& themes,
                               std::optional<std::string> currentThemeId, bool showsCloseButton)
    : skinInfos_(keystone::skinInfos(themes)),
      currentThemeId_(std::move(currentThemeId)),
      showsCloseButton_(showsCloseButton) {
    setBackgroundColor(ui::Color::black());
}

void SkinPickerView::build(const std::optional<std::string>& initialThemeId) {
    std::weak_ptr<SkinPickerView> weak = weakAs<SkinPickerView>();
    // The strip must exist before the first showDetail, which inserts the preview below selector_.
    selector_ = SkinThumbsView::make(skinInfos_, initialThemeId);
    selector_->onSelected = [weak](const SkinInfo& info) {
        if (auto self = weak.lock()) self->showDetail(info);
    };
    addSubview(selector_);
    // The wanted preview is shown at once, without waiting for the strip's first report. An id
    // that matches no skin shows nothing here.
    if (initialThemeId) {
        for (const auto& info : skinInfos_) {
            if (info.theme.id == *initialThemeId) {
                showDetail(info);
                break;
            }
        }
    }
    if (showsCloseButton_) addCloseButton();
}

void SkinPickerView::addCloseButton() {
    CustomButton::Options options;
    options.width = kCloseSide;
    options.height = kCloseSide;
    options.imageWidth = kCloseIconSide;
    options.imageHeight = kCloseIconSide;
    if (auto icon = frameworkPicture("icon-close"))
        options.images.push_back(icon->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    closeButton_ = CustomButton::make(std::move(options));
    closeButton_->tintImageViews(ui::Color::white());
    closeButton_->setBackgroundColor(ui::Color::black().withAlpha(kCloseBackgroundAlpha));
    closeButton_->setCornerRadius(kCloseSide / 2);
    closeButton_->accessibilityLabel = frameworkLocalized("Close");
    std::weak_ptr<SkinPickerView> weak = weakAs<SkinPickerView>();
    closeButton_->onClick = [weak](CustomButton&) {
        auto self = weak.lock();
        if (self && self->onClose) self->onClose();
    };
    addSubview(closeButton_);
}

void SkinPickerView::showDetail(const SkinInfo& info) {
    // The strip reports its first selection too; the preview already shows that skin.
    if (currentDetailed_ && currentDetailed_->info().theme.id == info.theme.id) return;
    bool isWearing = currentThemeId_ && *currentThemeId_ == info.theme.id;
    auto detailed = SkinDetailedView::make(info, isWearing);
    detailed->setAlpha(0);
    detailed->setFrame(bounds());
    insertSubviewBelow(detailed, selector_.get());
    // The outgoing preview is held here and by the completion block below, because
    // currentDetailed_ lets go of it on the next line while it still has to fade.
    auto old = currentDetailed_;
    currentDetailed_ = detailed;
    // Lays the texts out in their final places first, so that the animations below change only
    // opacity and transform.
    detailed->layoutIfNeeded();

    ui::View::animate(
        kFadeDuration,
        [&] {
            if (old) old->setAlpha(0);
            detailed->setAlpha(1);
        },
        [old](bool) {
            if (old) old->removeFromSuperview();
        });

    std::weak_ptr<SkinPickerView> weak = weakAs<SkinPickerView>();
    detailed->onWear = [weak](const SkinInfo& worn) {
        auto self = weak.lock();
        if (self && self->onWear) self->onWear(worn);
    };

    auto stack = detailed->stack();
    // The rise is set to 0.6 seconds, while the opacity waits 0.1 and then takes 0.4, so the texts
    // are fully visible at 0.5, before they come to rest. Both blocks capture stack by reference
    // and so rely on being run before showDetail returns, the delayed one included.
    ui::View::animateSpring(kRiseDuration, 0, kSpringDamping, 0, {},
                            [&] { stack->setTransform({}); });
    ui::View::animateSpring(kAppearDuration, kAppearDelay, kSpringDamping, 0, {},
                            [&] { stack->setAlpha(1); });
    if (old) {
        auto oldStack = old->stack();
        ui::View::animateSpring(kRiseDuration, 0, kSpringDamping, 0, {}, [&] {
            oldStack->setTransform(
                ui::AffineTransform::translation(0, SkinDetailedView::kStackAnimationYOffset));
            oldStack->setAlpha(0);
        });
    }
}

void SkinPickerView::layoutSubviews() {
    ui::Rect b = bounds();
    // The outgoing preview too, while it fades.
    for (const auto& sub : subviews()) {
        // Quick picks can leave several previews fading at once, so they are found by type among
        // the subviews.
        if (auto* detailed = dynamic_cast<SkinDetailedView*>(sub.get())) detailed->setFrame(b);
    }
    // In a browser 800 points high the strip's bottom is at 800 - 64 = 736 and its top at 664.
    selector_->setFrame(ui::LayoutRect(b.width(), SkinThumbsView::kHeight)
                            .left(0)
                            .bottom(b.height() - kThumbsBottom)
                            .rect());
    if (closeButton_) {
        ui::Rect safe = safeAreaRect();
        closeButton_->setFrame(ui::LayoutRect(kCloseSide, kCloseSide)
                                   .right(safe.maxX() - kCloseMargin)
                                   .top(safe.minY() + kCloseMargin)
                                   .rect());
    }
}

}  // namespace keystone
