#pragma once

// The maker's addresses and app identities, read from the bundle information (Info.json) so that
// no address lives in code: the web site (guide, support, newsletter, terms), the shop, the
// support mailbox, the store page templates and, per app, its store id, guide slug and address
// scheme. A value that is missing or of the wrong type is simply absent; whoever forms an
// address from it then forms none.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class Bundle;
}

namespace keystone {

// Information keys.
inline constexpr std::string_view kWebsiteKey = "KeystoneWebsite";
inline constexpr std::string_view kShopAddressKey = "KeystoneShopAddress";
inline constexpr std::string_view kSupportMailboxKey = "KeystoneSupportMailbox";
// Templates in which "{id}" stands for an app's numeric store id.
inline constexpr std::string_view kStorePageAddressKey = "KeystoneStorePageAddress";
inline constexpr std::string_view kStoreReviewAddressKey = "KeystoneStoreReviewAddress";
// An object: app key -> {"storeId": text, "guideSlug": text, "scheme": text, "name": text,
// "icon": text (a framework picture)}.
inline constexpr std::string_view kAppsKey = "KeystoneApps";
// An array of app keys: the sibling apps the settings list, in their order.
inline constexpr std::string_view kOtherAppsKey = "KeystoneOtherApps";
// An object: {"company": text, "tagline": text, "location": text} for the about footer.
inline constexpr std::string_view kAboutKey = "KeystoneAbout";

struct MakerApp {
    std::optional<std::string> storeId;
    std::optional<std::string> guideSlug;
    std::optional<std::string> scheme;
    // Shown under its icon in the apps block.
    std::optional<std::string> name;
    std::optional<std::string> icon;
};

struct MakerAbout {
    std::optional<std::string> company;
    std::optional<std::string> tagline;
    std::optional<std::string> location;
};

struct MakerConfiguration {
    std::optional<std::string> website;
    std::optional<std::string> shopAddress;
    std::optional<std::string> supportMailbox;
    std::optional<std::string> storePageAddress;
    std::optional<std::string> storeReviewAddress;
    std::map<std::string, MakerApp, std::less<>> apps;
    // Keys of apps that have an entry in `apps`, in the configured order, without repeats.
    std::vector<std::string> otherApps;
    MakerAbout about;

    static MakerConfiguration fromBundle(const core::Bundle& bundle);
    // The configuration of the main bundle.
    static MakerConfiguration main();

    const MakerApp* app(std::string_view key) const;
    // The address schemes of all the maker's apps, sorted.
    std::vector<std::string> appSchemes() const;
};

}  // namespace keystone
