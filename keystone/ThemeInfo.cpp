/*
 * Translates themes between JSON and ThemeInfo, and theme ids and editions between their enums and
 * their text. Decoding runs small readers that return false with an error text, and the first
 * failure ends the whole decode. Encoding writes the same keys in a fixed order. ThemeInfo keeps
 * id and edition as plain text, and decoding does not look them up in the tables here, so an
 * unknown id or edition still decodes.
 */
#include "keystone/ThemeInfo.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/core/JsonDocument.h"

namespace keystone {
namespace {

// A name's place is its enum value: rawValue indexes the table with the enumerator, and fromRaw
// casts the index back. "opal" stands at 2, so it must pair with the ThemeId whose value is 2; a
// name inserted in the middle shifts those after it. kEditions follows the same rule.
constexpr std::array<std::string_view, 15> kThemeIds = {
    "graphite", "tuffet", "opal",      "chroma", "tinlark",   "monster", "karat", "cedar",
    "normal",   "depth",  "wireframe", "bricks", "persimmon", "guava",   "sesame"};

constexpr std::array<std::string_view, 5> kEditions = {"common", "rare", "legendary", "artist",
                                                       "secret"};

template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const std::array<std::string_view, N>& values, std::string_view raw) {
    // The match is exact, capitals included: "opal" gives index 2, "Opal" gives nothing.
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == raw) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

template <typename Enum, std::size_t N>
std::vector<Enum> allCases(const std::array<std::string_view, N>&) {
    std::vector<Enum> cases;
    for (std::size_t i = 0; i < N; ++i)
        cases.push_back(static_cast<Enum>(i));
    return cases;
}

using Json = nlohmann::json;

// Reads a required string; false (with error) when missing or not a string.
bool readString(const Json& object, const char* key, std::string& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) {
        error = std::string("missing key \"") + key + "\"";
        return false;
    }
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Reads an optional string: missing or null is absent; another type is an error.
bool readOptionalString(const Json& object, const char* key, std::optional<std::string>& out,
                        std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// The key is required, but an empty array will do. Pairs are appended as they are read, so a
// failure part-way leaves the earlier ones in out; decodeThemeInfo then drops the whole ThemeInfo.
bool readPairSpacing(const Json& object, std::vector<CharacterPairSpacing>& out,
                     std::string& error) {
    auto it = object.find("characterPairSpacing");
    if (it == object.end()) {
        error = "missing key \"characterPairSpacing\"";
        return false;
    }
    if (!it->is_array()) {
        error = "\"characterPairSpacing\" is not an array";
        return false;
    }
    for (const Json& entry : *it) {
        if (!entry.is_object()) {
            error = "\"characterPairSpacing\" holds a value that is not an object";
            return false;
        }
        CharacterPairSpacing pair;
        if (!readString(entry, "c1", pair.c1, error) || !readString(entry, "c2", pair.c2, error)) {
            return false;
        }
        auto spacing = entry.find("spacing");
        // Whole numbers pass too, so 1 becomes 1.0, while the string "1" is refused.
        if (spacing == entry.end() || !spacing->is_number()) {
            error = "\"spacing\" is missing or not a number";
            return false;
        }
        pair.spacing = spacing->get<double>();
        out.push_back(std::move(pair));
    }
    return true;
}

}  // namespace

std::string_view rawValue(ThemeId id) {
    return kThemeIds[static_cast<std::size_t>(id)];
}

std::optional<ThemeId> themeIdFromRawValue(std::string_view raw) {
    return fromRaw<ThemeId>(kThemeIds, raw);
}

std::string_view rawValue(ThemeEdition edition) {
    return kEditions[static_cast<std::size_t>(edition)];
}

std::optional<ThemeEdition> themeEditionFromRawValue(std::string_view raw) {
    return fromRaw<ThemeEdition>(kEditions, raw);
}

std::vector<ThemeId> allThemeIds() {
    return allCases<ThemeId>(kThemeIds);
}

std::vector<ThemeEdition> allThemeEditions() {
    return allCases<ThemeEdition>(kEditions);
}

core::Result<ThemeInfo> decodeThemeInfo(std::string_view json) {
    auto opened = core::openJsonObject(json);
    if (!opened) return core::failure(opened.error());
    const Json& document = *opened;
    ThemeInfo info;
    std::string error;
    // The && chain stops at the first reader that fails, so error describes that failure and later
    // fields are not read. isNew has no key here and keeps the value a fresh ThemeInfo gives it.
    bool ok =
        readString(document, "id", info.id, error) &&
        readString(document, "name", info.name, error) &&
        readString(document, "sku", info.sku, error) &&
        readString(document, "description", info.description, error) &&
        readString(document, "edition", info.edition, error) &&
        readString(document, "productUrl", info.productUrl, error) &&
        readOptionalString(document, "animationBaseThemeId", info.animationBaseThemeId, error) &&
        readOptionalString(document, "baseThemeId", info.baseThemeId, error) &&
        readOptionalString(document, "baseNumbersThemeId", info.baseNumbersThemeId, error) &&
        readOptionalString(document, "technique", info.technique, error) &&
        readPairSpacing(document, info.characterPairSpacing, error) &&
        readString(document, "firstAppVersion", info.firstAppVersion, error);
    if (!ok) return core::failure(error);
    return info;
}

std::string encodeThemeInfo(const ThemeInfo& info) {
    // ordered_json keeps keys in the order they are added, where plain json would sort them.
    nlohmann::ordered_json document;
    document["id"] = info.id;
    document["name"] = info.name;
    document["sku"] = info.sku;
    document["description"] = info.description;
    document["edition"] = info.edition;
    document["productUrl"] = info.productUrl;
    // An absent optional is left out and not written as null; decoding treats both alike.
    if (info.animationBaseThemeId) document["animationBaseThemeId"] = *info.animationBaseThemeId;
    if (info.baseThemeId) document["baseThemeId"] = *info.baseThemeId;
    if (info.baseNumbersThemeId) document["baseNumbersThemeId"] = *info.baseNumbersThemeId;
    if (info.technique) document["technique"] = *info.technique;
    auto pairs = nlohmann::ordered_json::array();
    for (const auto& pair : info.characterPairSpacing) {
        // Because each inner list is a string followed by a value, the library builds one object
        // here, not nested arrays.
        pairs.push_back({{"c1", pair.c1}, {"c2", pair.c2}, {"spacing", pair.spacing}});
    }
    document["characterPairSpacing"] = std::move(pairs);
    document["firstAppVersion"] = info.firstAppVersion;
    // With its default settings dump throws on text that is not valid UTF-8.
    return document.dump();
}

const std::vector<std::string>& themeCatalogue() {
    // Shorter than kThemeIds, with 11 of its 15 names, and in its own order: "depth" comes before
    // "normal". The list is built on the first call and shared after that, so callers may keep the
    // reference.
    static const std::vector<std::string> ids = {"graphite", "tuffet",  "opal",     "chroma",
                                                 "tinlark",  "monster", "karat",    "cedar",
                                                 "depth",    "normal",  "wireframe"};
    return ids;
}

}  // namespace keystone
