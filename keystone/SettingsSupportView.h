#pragma once

// The support section every app of the maker shows in its settings: a fixed-height list of
// rows (support, rating, shop, newsletter, terms, website) with framework icons and titles.
// The rating row is shown only to users past their second session. The support row raises the
// support action sheet over the view's controller; the other rows open the maker's pages.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keystone/AppInfo.h"
#include "keystone/BundleNames.h"
#include "keystone/SettingsListRow.h"
#include "keystone/SupportAlert.h"
#include "platform/core/Passkey.h"
#include "platform/ui/ActionSheetController.h"

namespace keystone {

class SettingsSupportView : public ui::View {
public:
    // The list's height with and without the rating row.
    static constexpr double kHeightWithRating = 250;
    static constexpr double kHeightWithoutRating = 210;

    enum class Row { support, rating, shop, newsletter, terms, website };
    struct RowSpec {
        Row row;
        const char* icon;
        // A key of the framework's string table.
        const char* titleKey;
    };

    static bool showsRatingRow(int sessionCount) { return sessionCount > 2; }
    // The rows shown for sessionCount, top to bottom.
    static std::vector<RowSpec> rowSpecs(int sessionCount);
    static double listHeight(int sessionCount);
    static BundleNames bundleNames();

    static std::shared_ptr<SettingsSupportView> make(AppInfo::AppStoreId sourceAppId,
                                                     int sessionCount,
                                                     std::optional<std::string> extraSupportBody);
    SettingsSupportView(core::Passkey<SettingsSupportView>, AppInfo::AppStoreId sourceAppId,
                        int sessionCount, std::optional<std::string> extraSupportBody);

    AppInfo::AppStoreId sourceAppId() const { return sourceAppId_; }
    int sessionCount() const { return sessionCount_; }
    const std::vector<std::shared_ptr<SettingsListRow>>& rows() const { return rows_; }

    bool showSupportAlert() const { return showSupportAlert_; }
    // Setting it presents the support sheet over the view's controller; it goes back to false
    // once the sheet is up (or could not be shown).
    void setShowSupportAlert(bool show);

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    void build();
    void tapped(Row row);
    void presentSupportAlert();

    AppInfo::AppStoreId sourceAppId_;
    int sessionCount_;
    std::optional<std::string> extraSupportBody_;
    bool showSupportAlert_ = false;
    std::vector<std::shared_ptr<SettingsListRow>> rows_;
};

// The sheet that shows alert's title, message and actions.
std::shared_ptr<ui::ActionSheetController> makeActionSheet(const SupportAlert& alert);

}  // namespace keystone
