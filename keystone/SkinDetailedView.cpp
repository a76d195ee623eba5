/*
 * Fills a view with a theme's background picture and, anchored to the bottom, a column of its
 * code, name, edition, description, link and action button. make() constructs and then calls
 * build(), which needs the shared owner for its weak pointer; layoutSubviews() relies on the views
 * made there. Edition and link are left out when the theme has none. A tap on the button reaches
 * onWear only if the view was made for a theme not being worn.
 */
#include "keystone/SkinDetailedView.h"

#include <algorithm>

#include "keystone/DSColor.h"
#include "keystone/DSType.h"
#include "keystone/FrameworkStrings.h"
#include "keystone/LabelWithStretchBg.h"
#include "keystone/Pictures.h"
#include "keystone/SkinPictures.h"
#include "keystone/Styling.h"
#include "keystone/TextCase.h"
#include "keystone/ThemeI18n.h"
#include "platform/ui/Layout.h"

namespace keystone {
namespace {

constexpr int kDescriptionLines = 6;
// The code sits close above the name; our name face has a taller ascent than the original.
constexpr double kAfterSku = 2;
constexpr double kAfterEdition = 13;
// Negative: the link is pulled 16 points up towards the description instead of leaving a gap.
constexpr double kAfterDescriptionWithLink = -16;
constexpr double kAfterLink = 10;
constexpr int kNameSize = 36;
constexpr int kButtonTitleSize = 24;
constexpr int kLinkTitleSize = 12;
constexpr double kButtonTitlePadding = 28;

std::shared_ptr<ui::Label> shadowedLabel(const std::string& text) {
    auto label = std::make_shared<ui::Label>(text);
    label->setTextColor(ui::Color::white());
    Styling::textShadow(*label, ui::Color::black());
    return label;
}

std::shared_ptr<ui::Label> monoLabel(const std::string& text, int lines) {
    auto label = shadowedLabel(text);
    label->setNumberOfLines(lines);
    Styling::monoLabelStyle(*label, ui::TextAlignment::center);
    return label;
}

}  // namespace

std::shared_ptr<SkinDetailedView> SkinDetailedView::make(SkinInfo info, bool isWearing) {
    auto view = std::make_shared<SkinDetailedView>(core::Passkey<SkinDetailedView>{},
                                                   std::move(info), isWearing);
    view->build();
    return view;
}

SkinDetailedView::SkinDetailedView(core::Passkey<SkinDetailedView>, SkinInfo info, bool isWearing)
    : info_(std::move(info)), isWearing_(isWearing) {}

void SkinDetailedView::build() {
    const ThemeInfo& theme = info_.theme;
    background_ = std::make_shared<ui::ImageView>();
    showFrameworkPicture(background_, shopBackgroundPictureName(theme.id));
    background_->setContentMode(ui::ContentMode::scaleAspectFill);
    background_->setClipsToBounds(true);
    addSubview(background_);

    stack_ = std::make_shared<ui::StackView>();
    stack_->setAxis(ui::Axis::vertical);
    stack_->setAlignment(ui::StackAlignment::center);
    stack_->setSpacing(0);
    // The column starts transparent and shifted, the state an entrance begins from. The shift is a
    // transform, so it stays out of the frame layoutSubviews() computes.
    stack_->setAlpha(0);
    stack_->setTransform(ui::AffineTransform::translation(0, kStackAnimationYOffset));
    addSubview(stack_);

    auto sku = monoLabel(theme.sku, 1);
    stack_->addArrangedSubview(sku);
    stack_->setCustomSpacing(kAfterSku, sku.get());

    auto name = shadowedLabel(uppercase(theme.name));
    name->setFont(DSType::neumaticGothicBold(kNameSize));
    name->setTextAlignment(ui::TextAlignment::center);
    stack_->addArrangedSubview(name);

    if (!theme.edition.empty()) {
        // A null badge is tolerated: then neither the view nor its spacing is added.
        if (auto badge = LabelWithStretchBg::yellowBadge(ThemeI18n::localizedEdition(theme))) {
            stack_->addArrangedSubview(badge);
            stack_->setCustomSpacing(kAfterEdition, badge.get());
        }
    }

    auto description =
        monoLabel(uppercase(ThemeI18n::localizedDescription(theme)), kDescriptionLines);
    stack_->addArrangedSubview(description);

    if (!theme.productUrl.empty()) {
        auto link = CustomButton::link(frameworkLocalized("tap_for_more"), theme.productUrl);
        link->btn()->titleLabel()->setFont(DSType::jetBrainsMonoRegular(kLinkTitleSize));
        Styling::buttonTitleShadow(*link, ui::Color::black());
        link->accessibilityLabel = frameworkLocalized("tap_for_more");
        // Set only when a link follows; otherwise the negative spacing would pull the action
        // button up over the description.
        stack_->setCustomSpacing(kAfterDescriptionWithLink, description.get());
        stack_->addArrangedSubview(link);
        stack_->setCustomSpacing(kAfterLink, link.get());
    }

    actionBtn_ = CustomButton::primary(CustomButton::kPrimaryPictureName, kButtonHeight);
    actionBtn_->setTintColor(ui::Color::white());
    std::string title = frameworkLocalized(isWearing_ ? "wearing" : "wear_it");
    actionBtn_->setTitle(title);
    actionBtn_->btn()->titleLabel()->setFont(DSType::neumaticGothicBold(kButtonTitleSize));
    actionBtn_->btn()->setTitleColor(ui::Color::black());
    actionBtn_->accessibilityLabel = title;
    // Measured after title and font are set, since both decide the width. A title 100 points wide
    // asks for 100 + 2 * 28 = 156, and kButtonMinWidth wins if it is larger.
    double titleWidth = actionBtn_->btn()->titleLabel()->intrinsicContentSize().width;
    actionBtn_->setIntrinsicContentSize(
        {std::max(kButtonMinWidth, titleWidth + 2 * kButtonTitlePadding), kButtonHeight});
    std::weak_ptr<SkinDetailedView> weak = weakAs<SkinDetailedView>();
    actionBtn_->onClick = [weak](CustomButton&) {
        // lock() keeps the view alive through the callback, even if the owner drops it inside
        // onWear. For a worn theme the button still shows its title, but a tap ends here.
        auto self = weak.lock();
        if (!self || self->isWearing_) return;
        if (self->onWear) self->onWear(self->info_);
    };
    stack_->addArrangedSubview(actionBtn_);
}

void SkinDetailedView::layoutSubviews() {
    ui::Rect b = bounds();
    background_->setFrame(b);
    double width = std::max(0.0, b.width() - 2 * kSideInset);
    // Labels need their wrapping width before sizeThatFits() below, or the height of a wrapped
    // description could be measured for a different width.
    for (const auto& view : stack_->arrangedSubviews()) {
        if (auto* label = dynamic_cast<ui::Label*>(view.get()))
            label->setPreferredMaxLayoutWidth(width);
    }
    ui::Size size = stack_->sizeThatFits({width, b.height()});
    // Layout works on the untransformed frame; the entrance offset stays in the transform.
    ui::AffineTransform transform = stack_->transform();
    // Cleared only around setFrame() and then restored, so a layout pass during the entrance keeps
    // the current offset.
    stack_->setTransform({});
    // The bottom edge is pinned kStackBottom above the view's own, so a longer description grows
    // the column upwards.
    stack_->setFrame(ui::LayoutRect(width, size.height)
                         .left(kSideInset)
                         .bottom(b.height() - kStackBottom)
                         .rect());
    stack_->setTransform(transform);
}

}  // namespace keystone
