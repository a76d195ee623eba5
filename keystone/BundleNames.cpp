/*
 * Builds the framework's list of bundle names by asking the parts that use them, sorted into four
 * lists by owner (app or framework) and kind (string or picture). Keys and pictures taken one at a
 * time are appended directly in frameworkBundleNames; lists that a part hands over whole are
 * merged through add, which goes through addNew to drop names already listed. No bundle is opened
 * here.
 */
#include "keystone/BundleNames.h"

#include <algorithm>

#include "keystone/AppInfo.h"
#include "keystone/CustomButton.h"
#include "keystone/I18nUtils.h"
#include "keystone/LaunchView.h"
#include "keystone/MenuButton.h"
#include "keystone/NotificationV2.h"
#include "keystone/SettingsAboutView.h"
#include "keystone/SettingsSupportView.h"
#include "keystone/SkinPictures.h"
#include "keystone/SupportAlert.h"
#include "keystone/ThemeI18n.h"
#include "keystone/ThemeInfo.h"

namespace keystone {
namespace {

// Keeps the order of first appearance. Since the search runs over the growing list, a name
// repeated within from is dropped too: {a, b} plus {b, c, c} gives {a, b, c}.
void addNew(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const std::string& name : from) {
        if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
    }
}

}  // namespace

void BundleNames::add(const BundleNames& other) {
    addNew(appStrings, other.appStrings);
    addNew(frameworkStrings, other.frameworkStrings);
    addNew(appPictures, other.appPictures);
    addNew(frameworkPictures, other.frameworkPictures);
}

BundleNames frameworkBundleNames() {
    BundleNames names;
    names.appStrings.emplace_back(I18nUtils::kLanguageKey);
    for (ThemeId id : allThemeIds())
        names.frameworkStrings.push_back(ThemeI18n::descriptionKey(id));
    for (ThemeEdition edition : allThemeEditions())
        names.frameworkStrings.push_back(ThemeI18n::editionKey(edition));
    for (AppInfo::AppStoreId app : AppInfo::kAllApps)
        names.frameworkStrings.push_back(AppInfo::appNameKey(app));
    names.appPictures.emplace_back(LaunchView::kPictureName);
    names.frameworkPictures.emplace_back(MenuButton::kPictureName);
    names.frameworkPictures.emplace_back(CustomButton::kPrimaryPictureName);
    for (const std::string& id : themeCatalogue()) {
        for (std::string& picture : skinPictureNames(id))
            names.frameworkPictures.push_back(std::move(picture));
    }
    // These parts return a complete BundleNames, so the merge compares their names with those
    // gathered above.
    names.add(NotificationV2::bundleNames());
    names.add(SupportAlert::bundleNames());
    names.add(SettingsSupportView::bundleNames());
    names.frameworkPictures.emplace_back(SettingsAboutView::kLogoPictureName);
    return names;
}

}  // namespace keystone
