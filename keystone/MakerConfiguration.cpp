/*
 * Turns the bundle's information values into a MakerConfiguration, testing each value's type so
 * that a bad one is left out instead of failing the whole read. Top-level texts go straight
 * through nonEmptyText; the fields of an object reach it by way of member. The app table is filled
 * before the list of sibling apps, because that list keeps only keys the table already holds.
 */
#include "keystone/MakerConfiguration.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Bundle.h"

namespace keystone {
namespace {

// Takes null for an absent value. The type test comes before get, which throws for a value that is
// not a string.
std::optional<std::string> nonEmptyText(const nlohmann::json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    auto text = value->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

// Uses find because operator[] on a const json object requires the key to exist.
std::optional<std::string> member(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? std::nullopt : nonEmptyText(&*it);
}

}  // namespace

MakerConfiguration MakerConfiguration::fromBundle(const core::Bundle& bundle) {
    MakerConfiguration configuration;
    configuration.website = nonEmptyText(bundle.infoValue(kWebsiteKey));
    configuration.shopAddress = nonEmptyText(bundle.infoValue(kShopAddressKey));
    configuration.supportMailbox = nonEmptyText(bundle.infoValue(kSupportMailboxKey));
    configuration.storePageAddress = nonEmptyText(bundle.infoValue(kStorePageAddressKey));
    configuration.storeReviewAddress = nonEmptyText(bundle.infoValue(kStoreReviewAddressKey));
    const nlohmann::json* apps = bundle.infoValue(kAppsKey);
    if (apps && apps->is_object()) {
        for (const auto& [key, value] : apps->items()) {
            // An entry that is not an object gets no MakerApp, so app() answers null for its key;
            // an empty object still gets one, with every field absent.
            if (!value.is_object()) continue;
            configuration.apps[key] =
                MakerApp{member(value, "storeId"), member(value, "guideSlug"),
                         member(value, "scheme"), member(value, "name"), member(value, "icon")};
        }
    }
    const nlohmann::json* others = bundle.infoValue(kOtherAppsKey);
    if (others && others->is_array()) {
        auto& list = configuration.otherApps;
        for (const auto& value : *others) {
            auto key = nonEmptyText(&value);
            // With apps "a" and "b", the array ["b", "x", 3, "b", "a"] gives "b", "a": unknown
            // keys, non-texts and repeats fall out and the order stays.
            if (!key || !configuration.app(*key)) continue;
            if (std::find(list.begin(), list.end(), *key) == list.end()) list.push_back(*key);
        }
    }
    const nlohmann::json* about = bundle.infoValue(kAboutKey);
    if (about && about->is_object()) {
        configuration.about = MakerAbout{member(*about, "company"), member(*about, "tagline"),
                                         member(*about, "location")};
    }
    return configuration;
}

MakerConfiguration MakerConfiguration::main() {
    return fromBundle(*core::Bundle::main());
}

// The pointer leads into this configuration's own map, so it must not outlive the configuration.
const MakerApp* MakerConfiguration::app(std::string_view key) const {
    auto it = apps.find(key);
    return it == apps.end() ? nullptr : &it->second;
}

std::vector<std::string> MakerConfiguration::appSchemes() const {
    std::vector<std::string> schemes;
    for (const auto& [key, app] : apps) {
        if (app.scheme) schemes.push_back(*app.scheme);
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(schemes.begin(), schemes.end());
    schemes.erase(std::unique(schemes.begin(), schemes.end()), schemes.end());
    return schemes;
}

}  // namespace keystone
