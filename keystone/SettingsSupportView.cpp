/*
 * Shows a fixed list of support rows and acts on taps by opening a page or raising an action
 * sheet. One table, kRows, supplies both the rows on screen and the names reported by
 * bundleNames(). make() runs build() once a shared owner exists, and build() hooks each row to
 * tapped(). showSupportAlert_ keeps a second sheet from being started while one is being
 * presented.
 */
#include "keystone/SettingsSupportView.h"

#include "keystone/FrameworkStrings.h"
#include "keystone/Pictures.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/ui/ViewController.h"

namespace keystone {
namespace {

// Table order is display order. The strings are literals, so the copies rowSpecs() hands out stay
// valid for the life of the program.
constexpr SettingsSupportView::RowSpec kRows[] = {
    {SettingsSupportView::Row::support, "menu-icon-support", "Support"},
    {SettingsSupportView::Row::rating, "menu-icon-rating", "Rate the App"},
    {SettingsSupportView::Row::shop, "menu-icon-shop", "Shop"},
    {SettingsSupportView::Row::newsletter, "menu-icon-email", "Get Newsletter"},
    {SettingsSupportView::Row::terms, "menu-icon-terms", "Terms & Privacy"},
    {SettingsSupportView::Row::website, "menu-icon-website", "Visit Website"},
};

}  // namespace

std::vector<SettingsSupportView::RowSpec> SettingsSupportView::rowSpecs(int sessionCount) {
    std::vector<RowSpec> rows;
    for (const RowSpec& spec : kRows) {
        // The rating row appears from the third session: a count of 2 gives five rows, 3 gives
        // six. listHeight() uses the same test, so height and row count stay in step.
        if (spec.row == Row::rating && !showsRatingRow(sessionCount)) continue;
        rows.push_back(spec);
    }
    return rows;
}

double SettingsSupportView::listHeight(int sessionCount) {
    return showsRatingRow(sessionCount) ? kHeightWithRating : kHeightWithoutRating;
}

BundleNames SettingsSupportView::bundleNames() {
    BundleNames names;
    // Walks the whole table without the session filter, so the rating row's names are listed even
    // when the row is hidden.
    for (const RowSpec& spec : kRows) {
        names.frameworkStrings.emplace_back(spec.titleKey);
        names.frameworkPictures.emplace_back(spec.icon);
    }
    return names;
}

std::shared_ptr<SettingsSupportView> SettingsSupportView::make(
    AppInfo::AppStoreId sourceAppId, int sessionCount,
    std::optional<std::string> extraSupportBody) {
    auto view =
        std::make_shared<SettingsSupportView>(core::Passkey<SettingsSupportView>{}, sourceAppId,
                                              sessionCount, std::move(extraSupportBody));
    view->build();
    return view;
}

SettingsSupportView::SettingsSupportView(core::Passkey<SettingsSupportView>,
                                         AppInfo::AppStoreId sourceAppId, int sessionCount,
                                         std::optional<std::string> extraSupportBody)
    : sourceAppId_(sourceAppId),
      sessionCount_(sessionCount),
      extraSupportBody_(std::move(extraSupportBody)) {
    // A fixed list: it does not scroll, and what does not fit is cut off.
    setClipsToBounds(true);
}

void SettingsSupportView::build() {
    std::weak_ptr<SettingsSupportView> weak = weakAs<SettingsSupportView>();
    auto specs = rowSpecs(sessionCount_);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const RowSpec spec = specs[i];
        SettingsListRow::Content content;
        content.image = frameworkPicture(spec.icon);
        content.title = frameworkLocalized(spec.titleKey);
        // Judged on the filtered list, so the last visible row is marked whichever rows were left
        // out.
        content.isLast = i + 1 == specs.size();
        auto row = SettingsListRow::make(std::move(content));
        // spec is captured by value because it ends with this loop pass; the weak pointer avoids a
        // cycle from view to row to closure.
        row->onTap = [weak, spec] {
            if (auto self = weak.lock()) self->tapped(spec.row);
        };
        addSubview(row);
        rows_.push_back(std::move(row));
    }
}

void SettingsSupportView::tapped(Row row) {
    switch (row) {
        case Row::support: setShowSupportAlert(true); break;
        case Row::rating: AppInfo::openWriteReview(sourceAppId_); break;
        case Row::shop: AppInfo::openShop(); break;
        case Row::newsletter: AppInfo::openWebsite("/subscribe"); break;
        case Row::terms: AppInfo::openWebsite("/terms"); break;
        case Row::website: AppInfo::openWebsite(""); break;
    }
}

void SettingsSupportView::setShowSupportAlert(bool show) {
    if (show == showSupportAlert_) return;
    // The flag goes up before presenting because presentSupportAlert() lowers it again on failure;
    // set afterwards, it would stay true and the guard above would swallow later taps.
    showSupportAlert_ = show;
    if (show) presentSupportAlert();
}

void SettingsSupportView::presentSupportAlert() {
    ui::ViewController* controller = ui::enclosingViewController(*this);
    // Without a controller or window there is nowhere to show the sheet. Lowering the flag lets
    // the next tap try again.
    if (!controller || !window()) {
        core::defaultLog().error("Support sheet: no screen to present it on");
        showSupportAlert_ = false;
        return;
    }
    auto sheet = makeActionSheet(makeSupportAlert(*core::Bundle::main(), extraSupportBody_));
    std::weak_ptr<SettingsSupportView> weak = weakAs<SettingsSupportView>();
    if (!controller->present(sheet, true, [weak] {
            if (auto self = weak.lock()) self->showSupportAlert_ = false;
        })) {
        showSupportAlert_ = false;
    }
}

ui::Size SettingsSupportView::intrinsicContentSize() const {
    return {kNoIntrinsicMetric, listHeight(sessionCount_)};
}

void SettingsSupportView::layoutSubviews() {
    if (rows_.empty()) return;
    // The rows share the list's fixed height evenly.
    ui::Rect b = bounds();
    // Derived from the list height, not from bounds: 250 / 6 is about 41.7 points a row with the
    // rating row, 210 / 5 = 42 without. In a shorter view the rows keep this height and the lower
    // ones are clipped.
    double height = listHeight(sessionCount_) / static_cast<double>(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->setFrame(
            {b.minX(), b.minY() + height * static_cast<double>(i), b.width(), height});
    }
}

std::shared_ptr<ui::ActionSheetController> makeActionSheet(const SupportAlert& alert) {
    auto sheet = ui::ActionSheetController::make(alert.title, alert.message);
    for (const SupportAlert::Action& action : alert.actions) {
        // Styles other than cancel become the default style, so a new one in SupportAlert would
        // need its own mapping here.
        auto style = action.style == SupportAlert::Action::Style::cancel
                         ? ui::ActionSheetController::Action::Style::cancel
                         : ui::ActionSheetController::Action::Style::defaultStyle;
        sheet->addAction({action.title, style, action.handler});
    }
    return sheet;
}

}  // namespace keystone
