#pragma once

// What every app of the maker needs to know about itself and its siblings: its localised name,
// its version texts, the diagnostics that go into support mail, and the addresses of its guide,
// its store pages, the other apps and the maker's shop and site. Addresses are formed from the
// bundle's MakerConfiguration and handed to core::AddressOpener; one that cannot be formed is not
// opened. Presenting anything is left to the screens.

#include <optional>
#include <string>
#include <string_view>

#include "keystone/MakerConfiguration.h"

namespace core {
class AddressOpener;
class Bundle;
}  // namespace core

namespace keystone {

class AppInfo {
public:
    // The maker's apps; each one's store id, guide slug and scheme are in the configuration
    // under its key ("calculator", "lumio").
    enum class AppStoreId { calculator, lumio };
    static constexpr AppStoreId kAllApps[] = {AppStoreId::calculator, AppStoreId::lumio};
    static std::string_view key(AppStoreId app);

    // The hardware and system the diagnostics describe.
    struct DeviceInfo {
        std::string machine;
        std::string systemName;
        std::string systemVersion;
    };
    // From uname(2); "unknown" for what cannot be read.
    static DeviceInfo currentDevice();

    // The localised name ("app_name_" + key in the framework's table), upper-cased on request.
    static std::string appName(AppStoreId app, bool uppercased);
    // "app_name_" + key.
    static std::string appNameKey(AppStoreId app);
    // "CFBundleShortVersionString", or "unknown".
    static std::string shortVersion(const core::Bundle& bundle);
    // "[identifier - ]short (build)"; nothing without "CFBundleVersion".
    static std::optional<std::string> versionString(const core::Bundle& bundle,
                                                    bool withBundleIdentifier);
    // The diagnostics block appended to support mail.
    static std::string diagnostics(const core::Bundle& bundle);
    static std::string diagnostics(const core::Bundle& bundle, const DeviceInfo& device);

    // The addresses, or nothing when the configuration cannot form them.
    static std::optional<std::string> storePageAddress(AppStoreId app,
                                                       const MakerConfiguration& configuration);
    static std::optional<std::string> storePageAddress(std::string_view appKey,
                                                       const MakerConfiguration& configuration);
    static std::optional<std::string> writeReviewAddress(AppStoreId app,
                                                         const MakerConfiguration& configuration);
    static std::optional<std::string> guideAddress(AppStoreId app,
                                                   std::optional<std::string_view> subPage,
                                                   const MakerConfiguration& configuration);
    // The app's own address (its scheme followed by "://").
    static std::optional<std::string> appAddress(AppStoreId app,
                                                 const MakerConfiguration& configuration);
    static std::optional<std::string> appAddress(std::string_view appKey,
                                                 const MakerConfiguration& configuration);
    // A page of the maker's web site: path "" is the home page, else "/support", "/terms", ...
    static std::optional<std::string> websiteAddress(std::string_view path,
                                                     const MakerConfiguration& configuration);

    // Opening, through the shared open-address service with the main bundle's configuration.
    static void openGuide(AppStoreId app, std::optional<std::string> subPage = std::nullopt);
    // The target app when it is installed (and not the source), else its store page.
    static void openApp(AppStoreId source, AppStoreId target);
    // The same for apps named by their configuration keys (the apps block lists them so).
    static void openApp(std::string_view sourceKey, std::string_view targetKey);
    // Whether the app named by its key is installed: its address scheme has a handler.
    static bool isInstalled(std::string_view appKey, const MakerConfiguration& configuration);
    static void openStorePage(AppStoreId app);
    static void openWriteReview(AppStoreId app);
    static void openWebsite(std::string_view path);
    // Opens the maker's shop and logs its address.
    static void openShop();

    // Allows opener to open the schemes of the maker's apps named in bundle's configuration;
    // called once at start-up so that openApp can reach an installed sibling.
    static void configureAppSchemes(const core::Bundle& bundle, core::AddressOpener& opener);
};

}  // namespace keystone
