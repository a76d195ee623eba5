/*
 * Turns bundle values and the maker configuration into texts and addresses, and opens those
 * addresses through the shared opener. An app enum value is first mapped to its key, which finds
 * the app's entry in the configuration. The address functions only build strings and return
 * nothing when a needed piece is absent; the open functions read the main configuration, call them
 * and skip an empty result. Opening another app tries its scheme first and falls back to its store
 * page. That path relies on canOpen, so configureAppSchemes has to run on the opener beforehand.
 */
#include "keystone/AppInfo.h"

#include <sys/utsname.h>

#include <algorithm>

#include "keystone/FrameworkStrings.h"
#include "keystone/PercentEncoding.h"
#include "keystone/TextCase.h"
#include "platform/core/AddressOpener.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

namespace keystone {
namespace {

bool isNumeric(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The template with "{id}" replaced by the app's numeric store id, followed by query.
std::optional<std::string> storeAddress(std::string_view appKey,
                                        const std::optional<std::string>& addressTemplate,
                                        std::string_view query,
                                        const MakerConfiguration& configuration) {
    // The entry pointer is null for an unknown key, so it is tested before its store id is read.
    // An id that is empty or holds anything but the digits 0 to 9 yields no address.
    const MakerApp* entry = configuration.app(appKey);
    if (!addressTemplate || !entry || !entry->storeId || !isNumeric(*entry->storeId)) {
        return std::nullopt;
    }
    std::string address = *addressTemplate;
    auto at = address.find("{id}");
    if (at == std::string::npos) return std::nullopt;
    // The 4 is the length of "{id}", and only the first occurrence is replaced.
    address.replace(at, 4, *entry->storeId);
    // A template that already carries a query is extended, not given a second one: "x/{id}?a=1"
    // with id 123 and query "mt=8" becomes "x/123?a=1&mt=8", while "x/{id}" becomes "x/123?mt=8".
    address += address.find('?') == std::string::npos ? '?' : '&';
    address += query;
    return address;
}

void openAddress(const std::optional<std::string>& address) {
    if (address) core::AddressOpener::shared()->open(*address);
}

std::string unameText(const char* field) {
    return field[0] != '\0' ? std::string(field) : std::string("unknown");
}

}  // namespace

// The text serves both as the configuration key and as the tail of the name key built by
// appNameKey, so changing it means changing both tables. The views point at string literals and
// stay valid for the whole run.
std::string_view AppInfo::key(AppStoreId app) {
    switch (app) {
        case AppStoreId::calculator: return "calculator";
        case AppStoreId::lumio: return "lumio";
    }
    // Reached only by a value outside the enumerators, since the switch handles both.
    return "calculator";
}

AppInfo::DeviceInfo AppInfo::currentDevice() {
    struct utsname names {};
    if (uname(&names) != 0) return {"unknown", "unknown", "unknown"};
    // On Linux the release field is the kernel's release, not the distribution's version.
    return {unameText(names.machine), unameText(names.sysname), unameText(names.release)};
}

std::string AppInfo::appNameKey(AppStoreId app) {
    return "app_name_" + std::string(key(app));
}

std::string AppInfo::appName(AppStoreId app, bool uppercased) {
    std::string name = frameworkLocalized(appNameKey(app));
    // Upper-casing comes after the lookup, so the table key keeps its lower case.
    return uppercased ? uppercase(name) : name;
}

std::string AppInfo::shortVersion(const core::Bundle& bundle) {
    return bundle.infoString("CFBundleShortVersionString").value_or("unknown");
}

std::optional<std::string> AppInfo::versionString(const core::Bundle& bundle,
                                                  bool withBundleIdentifier) {
    auto build = bundle.infoString("CFBundleVersion");
    // The build number is required but the short version is not: build 34 without a short version
    // gives "unknown (34)", and with short version 1.2 it gives "1.2 (34)".
    if (!build) return std::nullopt;
    std::string text = shortVersion(bundle);
    if (withBundleIdentifier) text = bundle.identifier().value_or("MISSING") + " - " + text;
    return text + " (" + *build + ")";
}

std::string AppInfo::diagnostics(const core::Bundle& bundle) {
    return diagnostics(bundle, currentDevice());
}

std::string AppInfo::diagnostics(const core::Bundle& bundle, const DeviceInfo& device) {
    std::string text = "\n\nAPP DIAGNOSTICS\n";
    text += "Device Info: " + device.machine + ", " + device.systemName + ", " +
            device.systemVersion + "\n";
    // Without a build number the line stays in the block with nothing after its label.
    text += "App Version: " + versionString(bundle, true).value_or("") + "\n";
    return text;
}

std::optional<std::string> AppInfo::storePageAddress(AppStoreId app,
                                                     const MakerConfiguration& configuration) {
    return storePageAddress(key(app), configuration);
}

std::optional<std::string> AppInfo::storePageAddress(std::string_view appKey,
                                                     const MakerConfiguration& configuration) {
    return storeAddress(appKey, configuration.storePageAddress, "mt=8", configuration);
}

std::optional<std::string> AppInfo::writeReviewAddress(AppStoreId app,
                                                       const MakerConfiguration& configuration) {
    return storeAddress(key(app), configuration.storeReviewAddress, "action=write-review",
                        configuration);
}

std::optional<std::string> AppInfo::guideAddress(AppStoreId app,
                                                 std::optional<std::string_view> subPage,
                                                 const MakerConfiguration& configuration) {
    const MakerApp* entry = configuration.app(key(app));
    if (!entry || !entry->guideSlug) return std::nullopt;
    // Slug and sub-page are encoded separately, so the slashes added here stay outside the
    // encoding. Slug "calc" with sub-page "keys" gives "/support/calc/guide/keys".
    std::string path = "/support/" + percentEncode(*entry->guideSlug) + "/guide";
    if (subPage) path += "/" + percentEncode(*subPage);
    return websiteAddress(path, configuration);
}

std::optional<std::string> AppInfo::appAddress(AppStoreId app,
                                               const MakerConfiguration& configuration) {
    return appAddress(key(app), configuration);
}

std::optional<std::string> AppInfo::appAddress(std::string_view appKey,
                                               const MakerConfiguration& configuration) {
    const MakerApp* entry = configuration.app(appKey);
    if (!entry || !entry->scheme) return std::nullopt;
    return *entry->scheme + "://";
}

std::optional<std::string> AppInfo::websiteAddress(std::string_view path,
                                                   const MakerConfiguration& configuration) {
    if (!configuration.website) return std::nullopt;
    std::string site = *configuration.website;
    // Trailing slashes go because paths bring their own: site "x//" with "/terms" gives "x/terms",
    // and an empty path leaves "x". The empty test guards back() when the site consists of slashes
    // only.
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site + std::string(path);
}

void AppInfo::openGuide(AppStoreId app, std::optional<std::string> subPage) {
    // The optional string converts to an optional view of subPage, which lives until the call
    // returns.
    openAddress(guideAddress(app, subPage, MakerConfiguration::main()));
}

void AppInfo::openApp(AppStoreId source, AppStoreId target) {
    openApp(key(source), key(target));
}

void AppInfo::openApp(std::string_view sourceKey, std::string_view targetKey) {
    MakerConfiguration configuration = MakerConfiguration::main();
    // An app asked to open itself goes straight to its store page. Otherwise the target needs both
    // a scheme and a handler for it, and the return keeps the store page from opening as well.
    if (sourceKey != targetKey) {
        auto address = appAddress(targetKey, configuration);
        auto opener = core::AddressOpener::shared();
        if (address && opener->canOpen(*address)) {
            opener->open(*address);
            return;
        }
    }
    openAddress(storePageAddress(targetKey, configuration));
}

bool AppInfo::isInstalled(std::string_view appKey, const MakerConfiguration& configuration) {
    auto address = appAddress(appKey, configuration);
    // An app without a configured scheme counts as not installed, and the opener is not asked.
    return address && core::AddressOpener::shared()->canOpen(*address);
}

void AppInfo::openStorePage(AppStoreId app) {
    openAddress(storePageAddress(app, MakerConfiguration::main()));
}

void AppInfo::openWriteReview(AppStoreId app) {
    openAddress(writeReviewAddress(app, MakerConfiguration::main()));
}

void AppInfo::openWebsite(std::string_view path) {
    openAddress(websiteAddress(path, MakerConfiguration::main()));
}

void AppInfo::openShop() {
    // The address is copied out of the configuration, so it remains usable after this statement
    // even if main() returns a temporary.
    auto address = MakerConfiguration::main().shopAddress;
    if (!address) return;
    core::defaultLog().notice("Open shop URL: %s", *address);
    core::AddressOpener::shared()->open(*address);
}

void AppInfo::configureAppSchemes(const core::Bundle& bundle, core::AddressOpener& opener) {
    // The schemes come from the bundle passed in, whereas openApp reads the main configuration; a
    // target's scheme must appear in both.
    opener.setAppSchemes(MakerConfiguration::fromBundle(bundle).appSchemes());
}

}  // namespace keystone
