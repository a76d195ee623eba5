/*
 * Builds the rows once, stacks them in a scroll view and passes the user's choices to the owner's
 * callbacks. make() constructs the view and then calls build(), which fills column_;
 * layoutSubviews() walks that list from top to bottom and derives the scrollable height from it.
 * The layout record supplies the insets, and its change callback asks for a new layout pass. The
 * callbacks set on the rows and on the record hold the view weakly, since the view holds both and
 * a strong capture would keep it alive.
 */
#include "app/shell/SettingsContentView.h"

#include <algorithm>

#include "keystone/AppInfo.h"
#include "keystone/Pictures.h"
#include "platform/core/Bundle.h"
#include "platform/core/StringTable.h"

namespace calc {

std::shared_ptr<SettingsContentView> SettingsContentView::make(
    Values values, std::shared_ptr<SettingsLayout> layout) {
    auto view = std::make_shared<SettingsContentView>(core::Passkey<SettingsContentView>{},
                                                      std::move(values), std::move(layout));
    // Has to wait until a shared_ptr owns the view, because build() takes weak references to it;
    // the constructor is too early for that.
    view->build();
    return view;
}

// The argument is moved into values_ first, so the switch's start value is read from the member;
// this relies on values_ being declared before playSoundAndMusic_.
SettingsContentView::SettingsContentView(core::Passkey<SettingsContentView>, Values values,
                                         std::shared_ptr<SettingsLayout> layout)
    : values_(std::move(values)),
      playSoundAndMusic_(values_.playSoundAndMusic),
      layout_(std::move(layout)),
      scroll_(std::make_shared<ui::ScrollView>()) {
    // The sheet's container is black already; every further full-sheet fill would cost a
    // software rasteriser a whole pass for nothing.
    scroll_->showsVerticalScrollIndicator = false;
    scroll_->showsHorizontalScrollIndicator = false;
    scroll_->alwaysBounceVertical = true;
    addSubview(scroll_);
}

void SettingsContentView::build() {
    std::weak_ptr<SettingsContentView> weak = weakAs<SettingsContentView>();
    auto title = [](const char* key) {
        return std::make_shared<keystone::SectionGroupTitle>(core::localized(key));
    };

    skinPicker_ = keystone::SettingsSkinPicker::make(
        values_.themeInfos, values_.currentThemeId, [weak](const std::string& id) {
            auto self = weak.lock();
            if (!self || id == self->values_.currentThemeId) return;
            if (self->onThemeSelected) self->onThemeSelected(id);
        });

    soundRow_ = keystone::SettingsToggleRow::make(keystone::appPicture(kSoundIconName),
                                                  core::localized("Sound & Music"),
                                                  playSoundAndMusic_, ui::Color::white(), 0, true);
    soundRow_->onChanged = [weak](bool isOn) {
        auto self = weak.lock();
        if (!self || isOn == self->playSoundAndMusic_) return;
        // Stored before the callback runs, so that playSoundAndMusic() already gives the new value
        // there and a repeated report of the same value is dropped above.
        self->playSoundAndMusic_ = isOn;
        if (self->onPlaySoundAndMusicChanged) self->onPlaySoundAndMusicChanged(isOn);
    };

    guideRow_ = std::make_shared<keystone::SettingsRow>(
        keystone::requiredFrameworkPicture("menu-icon-guide"), core::localized("Quick Guide"),
        std::nullopt, false, false);
    guideRow_->onTap = [weak] {
        auto self = weak.lock();
        if (self && self->onGuideSelected) self->onGuideSelected();
    };

    supportView_ = keystone::SettingsSupportView::make(keystone::AppInfo::AppStoreId::calculator,
                                                       values_.sessionCount, std::nullopt);
    auto maker = keystone::MakerConfiguration::main();
    appsView_ = keystone::SettingsAppsView::make(
        std::string(keystone::AppInfo::key(keystone::AppInfo::AppStoreId::calculator)), maker);
    aboutView_ = keystone::SettingsAboutView::make(*core::Bundle::main(), maker);

    column_ = {
        {title("Skins")},
        {skinPicker_},
        {title("Settings")},
        {std::make_shared<keystone::SectionGroup>(
            true, false, std::vector<std::shared_ptr<ui::View>>{soundRow_, guideRow_})},
        {title("Support")},
        {std::make_shared<keystone::SectionGroup>(
            true, true, std::vector<std::shared_ptr<ui::View>>{supportView_})},
        {title("!Zestry Apps")},
        {appsView_, kAppsBottomPadding},
        {aboutView_, kAboutBottomPadding},
    };
    for (auto& item : column_)
        scroll_->addSubview(item.view);

    if (layout_) {
        layout_->onChanged = [weak] {
            if (auto self = weak.lock()) self->setNeedsLayout();
        };
    }
}

void SettingsContentView::layoutSubviews() {
    ui::Rect b = bounds();
    scroll_->setFrame(b);
    double leading = layout_ ? layout_->leadingSafeAreaInset() : 0;
    double trailing = layout_ ? layout_->trailingSafeAreaInset() : 0;
    double left = kSidePadding + leading;
    // For 800 points with side insets of 44, left is 12 + 44 = 56 and the width 800 - 56 - 12 - 44
    // = 688; a window too narrow for the padding gives 0, not a negative width.
    double width = std::max(0.0, b.width() - left - kSidePadding - trailing);
    double y = layout_ ? layout_->topContentPadding() : 0;
    for (auto& [view, bottomPadding] : column_) {
        bool edgeToEdge = view == skinPicker_;
        double height = std::max(0.0, view->layoutSize().height);
        view->setFrame(edgeToEdge ? ui::Rect{0, y, b.width(), height}
                                  : ui::Rect{left, y, width, height});
        y += height + bottomPadding;
    }
    // y now lies below the last item's padding; the bottom inset lets the footer scroll clear of
    // the unsafe strip at the lower edge.
    scroll_->setContentSize({b.width(), y + safeAreaInsets().bottom});
}

}  // namespace calc
