/*
 * Builds a grid of tappable app entries from the configuration and lays it out in equal columns.
 * make constructs the view and then runs build, which asks once per app whether it is installed,
 * so the fading does not follow a later change. Size and layout both take the first entry's height
 * for all rows, which relies on the entries being equally high.
 */
#include "keystone/SettingsAppsView.h"

#include <algorithm>
#include <cmath>

#include "keystone/AppInfo.h"
#include "keystone/DSType.h"
#include "keystone/Pictures.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace keystone {

SettingsAppsView::Entry::Entry(std::string key, const MakerApp& app, bool isInstalled)
    : key_(std::move(key)), isInstalled_(isInstalled) {
    icon_ = std::make_shared<ui::ImageView>(app.icon ? frameworkPicture(*app.icon) : nullptr);
    icon_->setContentMode(ui::ContentMode::scaleAspectFit);
    addSubview(icon_);
    // Falls back to key_, not to the parameter, which has already been moved from.
    nameLabel_ = std::make_shared<ui::Label>(app.name.value_or(key_));
    DSType::apply(DSType::Style::bodyLargeFGVM, *nameLabel_);
    nameLabel_->setTextColor(ui::Color::white());
    nameLabel_->setTextAlignment(ui::TextAlignment::center);
    addSubview(nameLabel_);
    accessibilityLabel = nameLabel_->text();
    setAlpha(isInstalled ? static_cast<float>(kInstalledAlpha) : 1.0f);
}

double SettingsAppsView::Entry::height() const {
    // Has to agree with layoutSubviews: a name 20 high gives 64 + 8 + 20 = 92.
    return kIconSide + kNameSpacing + nameLabel_->intrinsicContentSize().height;
}

void SettingsAppsView::Entry::layoutSubviews() {
    ui::Rect b = bounds();
    icon_->setFrame({b.midX() - kIconSide / 2, b.minY(), kIconSide, kIconSide});
    double nameHeight = nameLabel_->intrinsicContentSize().height;
    nameLabel_->setFrame({b.minX(), b.minY() + kIconSide + kNameSpacing, b.width(), nameHeight});
}

std::shared_ptr<SettingsAppsView> SettingsAppsView::make(std::string sourceKey,
                                                         const MakerConfiguration& configuration) {
    auto view =
        std::make_shared<SettingsAppsView>(core::Passkey<SettingsAppsView>{}, std::move(sourceKey));
    view->build(configuration);
    return view;
}

void SettingsAppsView::build(const MakerConfiguration& configuration) {
    for (const std::string& key : configuration.otherApps) {
        const MakerApp* app = configuration.app(key);
        // A key the configuration does not describe is skipped, as is the app showing the block.
        if (!app || key == sourceKey_) continue;
        auto entry = std::make_shared<Entry>(key, *app, AppInfo::isInstalled(key, configuration));
        // The handler holds copies of the two keys and no pointer to the view or the entry, so it
        // forms no ownership cycle and does not depend on the configuration staying alive.
        entry->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [source = sourceKey_, key](ui::GestureRecognizer& g) {
                if (g.state() == ui::GestureState::ended) AppInfo::openApp(source, key);
            }));
        addSubview(entry);
        entries_.push_back(std::move(entry));
    }
}

ui::Size SettingsAppsView::intrinsicContentSize() const {
    if (entries_.empty()) return {kNoIntrinsicMetric, 0};
    double rowHeight = entries_.front()->height();
    // Rounds up, so that a partly filled last row counts: 7 entries give (7 + 2) / 3 = 3 rows,
    // with 2 gaps between them.
    auto rows = static_cast<double>((entries_.size() + kColumns - 1) / kColumns);
    return {kNoIntrinsicMetric, rows * rowHeight + (rows - 1) * kRowSpacing};
}

void SettingsAppsView::layoutSubviews() {
    if (entries_.empty()) return;
    ui::Rect b = bounds();
    double columnWidth = b.width() / kColumns;
    double rowHeight = entries_.front()->height();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Fills row by row from the left: entry 4 lands in column 1 of row 1, which at a row
        // height of 92 starts 92 + 24 = 116 down.
        auto column = static_cast<double>(i % kColumns);
        auto row = static_cast<double>(i / kColumns);
        entries_[i]->setFrame({b.minX() + column * columnWidth,
                               b.minY() + row * (rowHeight + kRowSpacing), columnWidth, rowHeight});
    }
}

}  // namespace keystone
