/*
 * Shows the skins as a row of thumbnails and brings taps, finished scrolls and the initial choice
 * together in select. The collection's callbacks draw their cells from skinInfos_ and pass user
 * actions on to the strip. Because select compares the skin with lastSelectedInfo_, a skin that
 * arrives twice in a row by different routes is reported once. The side insets follow the strip's
 * width, so that the end thumbnails can reach the ring too.
 */
#include "keystone/SkinThumbsView.h"

#include <algorithm>

#include "keystone/DSColor.h"
#include "keystone/FrameworkStrings.h"
#include "keystone/Pictures.h"
#include "keystone/SkinPictures.h"
#include "keystone/Styling.h"

namespace keystone {
namespace {

// "!" stands in for a word too long for the small badge, and sits nearer the corner.
constexpr std::size_t kMaxBadgeWordLength = 4;
constexpr double kExclamationOffset = -12;

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx: "né" has
// three bytes but counts as 2.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xc0) != 0x80; }));
}

}  // namespace

// --- SkinThumbView -------------------------------------------------------------------------------

void SkinThumbView::configure(const SkinInfo& info) {
    info_ = info;
    // A reused cell still has its last skin's button, which must go before a new one is added.
    if (btn_) btn_->removeFromSuperview();

    std::string word = frameworkLocalized("new");
    // The limit itself is excluded: a word of three characters is shown, one of four becomes "!".
    bool fits = characterCount(word) < kMaxBadgeWordLength;
    badge_.reset();
    badge_ = LabelWithStretchBg::yellowBadge(fits ? word : "!");
    if (badge_) badge_->setHidden(!info.theme.isNew);

    CustomButton::Options options;
    options.width = kSide;
    options.height = kSide;
    options.imageWidth = kSide;
    options.imageHeight = kSide;
    if (auto picture = frameworkPicture(skinButtonPictureName(info.theme.id)))
        options.images.push_back(picture);
    options.badge = badge_;
    options.badgeOffset = fits ? 0 : kExclamationOffset;
    btn_ = CustomButton::make(std::move(options));
    btn_->accessibilityLabel = info.theme.name;
    std::weak_ptr<SkinThumbView> weak = weakAs<SkinThumbView>();
    btn_->onClick = [weak](CustomButton&) {
        auto self = weak.lock();
        if (self && self->info_ && self->onClick) self->onClick(*self->info_);
    };
    addSubview(btn_);
    setNeedsLayout();
}

void SkinThumbView::layoutSubviews() {
    if (btn_) btn_->setFrame(bounds());
}

void SkinThumbView::prepareForReuse() {
    // Drops the handler tied to the old position; cellForItem sets a new one after configure.
    onClick = nullptr;
}

// --- SkinThumbsView
// --------------------------------------------------------------------------------

std::shared_ptr<SkinThumbsView> SkinThumbsView::make(std::vector<SkinInfo> skinInfos,
                                                     std::optional<std::string> initialThemeId) {
    auto view = std::make_shared<SkinThumbsView>(core::Passkey<SkinThumbsView>{},
                                                 std::move(skinInfos), std::move(initialThemeId));
    view->wire();
    return view;
}

SkinThumbsView::SkinThumbsView(core::Passkey<SkinThumbsView>, std::vector<SkinInfo> skinInfos,
                               std::optional<std::string> initialThemeId)
    : skinInfos_(std::move(skinInfos)),
      initialThemeId_(std::move(initialThemeId)),
      highlight_(std::make_shared<ui::ImageView>(frameworkPicture("menu-skin-highlight"))),
      layout_(std::make_shared<CenterFlowLayout>()),
      collection_(std::make_shared<ui::CollectionView>(layout_)) {
    highlight_->setUserInteractionEnabled(false);
    // The ring goes in before the collection and so lies behind it; the collection's clear
    // background lets it show through.
    addSubview(highlight_);
    collection_->setBackgroundColor(ui::Color::clear());
    collection_->showsHorizontalScrollIndicator = false;
    collection_->showsVerticalScrollIndicator = false;
    collection_->registerCell(SkinThumbView::kReuseIdentifier,
                              [] { return std::make_shared<SkinThumbView>(); });
    addSubview(collection_);
}

void SkinThumbsView::wire() {
    std::weak_ptr<SkinThumbsView> weak = weakAs<SkinThumbsView>();
    collection_->numberOfItems = [weak](ui::CollectionView&) {
        auto self = weak.lock();
        return self ? static_cast<int>(self->skinInfos_.size()) : 0;
    };
    collection_->cellForItem = [weak](ui::CollectionView& view,
                                      int index) -> std::shared_ptr<ui::CollectionViewCell> {
        auto cell = std::dynamic_pointer_cast<SkinThumbView>(
            view.dequeueReusableCell(SkinThumbView::kReuseIdentifier, index));
        auto self = weak.lock();
        if (!cell || !self || index < 0 || index >= static_cast<int>(self->skinInfos_.size()))
            return cell;
        cell->configure(self->skinInfos_[static_cast<std::size_t>(index)]);
        cell->onClick = [weak, index](const SkinInfo& info) {
            if (auto owner = weak.lock()) owner->select(info, index, true);
        };
        return cell;
    };
    collection_->onWillDisplayCell = [weak](ui::CollectionView&, ui::CollectionViewCell&, int) {
        if (auto self = weak.lock()) self->willDisplay();
    };
    collection_->onDidEndDecelerating = [weak](ui::ScrollView&) {
        if (auto self = weak.lock()) self->settle();
    };
    // A drag that ends without deceleration settles here; otherwise the deceleration handler above
    // does it.
    collection_->onDidEndDragging = [weak](ui::ScrollView&, bool willDecelerate) {
        if (willDecelerate) return;
        if (auto self = weak.lock()) self->settle();
    };
}

void SkinThumbsView::layoutSubviews() {
    ui::Rect b = bounds();
    ui::Size ring = highlight_->intrinsicContentSize();
    highlight_->setFrame(ui::Rect::centeredAt(b.center(), ring));
    // Padding of half the width less half an item lets the first and last thumbnails reach the
    // middle: a width of 390 with items of 72, say, would give 195 - 36 = 159. A strip narrower
    // than one item gets 0.
    double side = std::max(0.0, b.width() / 2 - CenterFlowLayout::kItemSide / 2);
    if (layout_->sectionInset.left != side) {
        layout_->sectionInset = {0, side, 0, side};
        layout_->invalidateLayout();
    }
    collection_->setFrame(b);
}

void SkinThumbsView::willDisplay() {
    if (!initialThemeId_) return;
    std::string id = *initialThemeId_;
    // Cleared before select, because scrolling can display more cells and bring control back here.
    // The initial choice is thus applied at most once, and an id that matches no skin is dropped.
    initialThemeId_.reset();
    for (std::size_t i = 0; i < skinInfos_.size(); ++i) {
        if (skinInfos_[i].theme.id == id) {
            select(skinInfos_[i], static_cast<int>(i), false);
            return;
        }
    }
}

void SkinThumbsView::settle() {
    if (skinInfos_.empty()) return;
    // The empty strip had to return first: its upper bound would be -1, and std::clamp needs one
    // not below the lower bound. No position is passed on because the scroll has already come to
    // rest.
    int index = std::clamp(layout_->targetIndex, 0, static_cast<int>(skinInfos_.size()) - 1);
    select(skinInfos_[static_cast<std::size_t>(index)], std::nullopt, false);
}

void SkinThumbsView::select(const SkinInfo& info, std::optional<int> position, bool animated) {
    if (lastSelectedInfo_ && lastSelectedInfo_->theme.id == info.theme.id) return;
    // Recorded before the scroll and the callback, so a nested call for the same skin stops at the
    // check above.
    lastSelectedInfo_ = info;
    if (position) {
        collection_->scrollToItem(
            *position, ui::CollectionView::ScrollPosition::centeredHorizontally, animated);
    }
    if (onSelected) onSelected(info);
}

}  // namespace keystone
