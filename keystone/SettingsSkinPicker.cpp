/*
 * Builds a horizontally scrolling row of theme cards and turns a tap on one into a stored
 * selection plus a callback. The constructor ranks the skins by current theme and stored history
 * and makes a card for each; make() then connects the cards to choose(), once a shared owner
 * exists. Order and outline are fixed at construction, so a tap updates the history but leaves the
 * cards on screen as they are.
 */
#include "keystone/SettingsSkinPicker.h"

#include <algorithm>

#include "keystone/DSType.h"
#include "keystone/FrameworkStrings.h"
#include "keystone/Pictures.h"
#include "keystone/SkinPictures.h"
#include "platform/ui/Layout.h"

namespace keystone {
namespace {

constexpr ui::EdgeInsets kNamePadding{14, 16, 14, 8};
constexpr ui::EdgeInsets kBadgeTextPadding{5, 8, 4, 8};
constexpr double kBadgeMargin = 8;
constexpr double kPressedScale = 0.96;
constexpr double kPressDuration = 0.12;

}  // namespace

// --- SkinCardView --------------------------------------------------------------------------------

SkinCardView::SkinCardView(SkinInfo skinInfo, bool isSelected)
    : skinInfo_(std::move(skinInfo)), isSelected_(isSelected) {
    const ThemeInfo& theme = skinInfo_.theme;
    accessibilityLabel = theme.name;
    setClipsToBounds(true);
    setCornerRadius(kCornerRadius);
    setBorderColor(ui::Color::white());
    setBorderWidth(isSelected_ ? kSelectedBorder : 0);

    picture_ = std::make_shared<ui::ImageView>();
    showFrameworkPicture(picture_, skinCardPictureName(theme.id));
    picture_->setContentMode(ui::ContentMode::scaleToFill);
    picture_->setUserInteractionEnabled(false);
    addSubview(picture_);

    ui::Color accent = skinCardAccentColor(theme.id);
    nameLabel_ = std::make_shared<ui::Label>(theme.name);
    nameLabel_->setTextColor(accent);
    DSType::apply(DSType::Style::bodyLargeFGVM, *nameLabel_);
    nameLabel_->setNumberOfLines(1);
    nameLabel_->setLineBreakMode(ui::LineBreakMode::byTruncatingTail);
    addSubview(nameLabel_);

    // badge_ and badgeLabel_ are created together or not at all, so layoutSubviews() tests only
    // badge_ before using both.
    if (theme.isNew) {
        badge_ = std::make_shared<ui::View>();
        badge_->setBackgroundColor(accent);
        badge_->setUserInteractionEnabled(false);
        badgeLabel_ = std::make_shared<ui::Label>(frameworkLocalized("new"));
        badgeLabel_->setTextColor(ui::Color::black());
        DSType::apply(DSType::Style::labelSmallVM, *badgeLabel_);
        badge_->addSubview(badgeLabel_);
        addSubview(badge_);
    }
    // onTap is read at tap time, so it may be assigned after construction, as make() does; an
    // unset one is skipped.
    addAction(ui::ControlEvent::touchUpInside, [this](ui::Control&, const ui::Touch*) {
        if (onTap) onTap(skinInfo_.theme.id);
    });
}

void SkinCardView::layoutSubviews() {
    ui::Rect b = bounds();
    picture_->setFrame(b);
    ui::Size name = nameLabel_->intrinsicContentSize();
    // A long name is cut to the space between the paddings and truncated at its tail; max keeps
    // the limit from going negative while the card has no width.
    double maxWidth = std::max(0.0, b.width() - kNamePadding.left - kNamePadding.right);
    nameLabel_->setFrame(ui::LayoutRect(std::min(name.width, maxWidth), name.height)
                             .left(kNamePadding.left)
                             .bottom(b.height() - kNamePadding.bottom));
    if (badge_) {
        ui::Size text = badgeLabel_->intrinsicContentSize();
        // The badge hugs its text but stops at both margins: on a 150-point card it is at most 150
        // - 2 * 8 = 134 wide.
        double width = std::min(text.width + kBadgeTextPadding.left + kBadgeTextPadding.right,
                                b.width() - 2 * kBadgeMargin);
        double height = text.height + kBadgeTextPadding.top + kBadgeTextPadding.bottom;
        badge_->setFrame(
            ui::LayoutRect(width, height).right(b.width() - kBadgeMargin).top(kBadgeMargin));
        badge_->setCornerRadius(height / 2);
        badgeLabel_->setFrame({kBadgeTextPadding.left, kBadgeTextPadding.top,
                               width - kBadgeTextPadding.left - kBadgeTextPadding.right,
                               text.height});
    }
}

void SkinCardView::stateDidChange() {
    // Highlighted means pressed: a 150-point card shrinks to 144 and returns to full size when the
    // highlight ends.
    double scale = isHighlighted() ? kPressedScale : 1;
    ui::View::animate(kPressDuration,
                      [this, scale] { setTransform(ui::AffineTransform::scale(scale, scale)); });
}

// --- SettingsSkinPicker
// ---------------------------------------------------------------------------

std::shared_ptr<SettingsSkinPicker> SettingsSkinPicker::make(
    const std::vector<ThemeInfo>& themes, std::string currentThemeId,
    std::function<void(const std::string&)> onSelected) {
    auto picker = std::make_shared<SettingsSkinPicker>(core::Passkey<SettingsSkinPicker>{}, themes,
                                                       std::move(currentThemeId));
    picker->onSelected = std::move(onSelected);
    // The picker owns the cards and the cards hold these closures, so a shared_ptr captured here
    // would form a cycle and keep the picker alive. With the weak one, a tap after the picker is
    // gone does nothing.
    std::weak_ptr<SettingsSkinPicker> weak = picker;
    for (auto& card : picker->cards_) {
        card->onTap = [weak](const std::string& id) {
            if (auto self = weak.lock()) self->choose(id);
        };
    }
    return picker;
}

SettingsSkinPicker::SettingsSkinPicker(core::Passkey<SettingsSkinPicker>,
                                       const std::vector<ThemeInfo>& themes,
                                       std::string currentThemeId)
    : skinInfos_(keystone::skinInfos(themes)),
      currentThemeId_(std::move(currentThemeId)),
      scroll_(std::make_shared<ui::ScrollView>()) {
    scroll_->showsHorizontalScrollIndicator = false;
    scroll_->showsVerticalScrollIndicator = false;
    scroll_->alwaysBounceHorizontal = true;
    addSubview(scroll_);
    auto ordered = rankedSkinInfos(skinInfos_, currentThemeId_, loadSelectionHistory());
    for (auto& skin : ordered) {
        // Compared before the move below, which may empty skin; skinInfos_ is untouched because
        // ordered is a separate vector.
        bool selected = skin.theme.id == currentThemeId_;
        auto card = std::make_shared<SkinCardView>(std::move(skin), selected);
        scroll_->addSubview(card);
        cards_.push_back(std::move(card));
    }
}

std::string SettingsSkinPicker::selectionHistoryData() const {
    return joinSelectionHistory(loadSelectionHistory());
}

void SettingsSkinPicker::layoutSubviews() {
    scroll_->setFrame(bounds());
    double x = kSidePadding;
    for (auto& card : cards_) {
        card->setFrame({x, 0, SkinCardView::kSize.width, SkinCardView::kSize.height});
        x += SkinCardView::kSize.width + kSpacing;
    }
    // x carries one spacing too many after the last card, which is swapped for the side padding.
    // Three cards sit at 12, 174 and 336, x ends at 498, and the width is 498 - 12 + 12 = 498.
    double contentWidth = cards_.empty() ? 0 : x - kSpacing + kSidePadding;
    scroll_->setContentSize({contentWidth, SkinCardView::kSize.height});
}

void SettingsSkinPicker::choose(const std::string& themeId) {
    // Stored before the callback, so an owner that builds a new picker inside onSelected gets a
    // ranking with this choice in the history.
    storeSelection(themeId);
    if (onSelected) onSelected(themeId);
}

}  // namespace keystone
