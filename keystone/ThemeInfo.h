#pragma once

// The description of a theme ("skin"): the record decoded from <id>-theme.json, the theme ids
// and editions the framework knows, and the pair-spacing corrections of the characters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace keystone {

enum class ThemeId {
    graphite,
    tuffet,
    opal,
    chroma,
    tinlark,
    monster,
    karat,
    cedar,
    normal,
    depth,
    wireframe,
    bricks,
    persimmon,
    guava,
    sesame
};
std::string_view rawValue(ThemeId id);
std::optional<ThemeId> themeIdFromRawValue(std::string_view raw);
// Every case, in declaration order.
std::vector<ThemeId> allThemeIds();

// How rare a theme is.
enum class ThemeEdition { common, rare, legendary, artist, secret };
std::string_view rawValue(ThemeEdition edition);
std::optional<ThemeEdition> themeEditionFromRawValue(std::string_view raw);
std::vector<ThemeEdition> allThemeEditions();

// A spacing correction between two adjacent characters of a row.
struct CharacterPairSpacing {
    std::string c1;
    std::string c2;
    double spacing = 0;

    friend bool operator==(const CharacterPairSpacing&, const CharacterPairSpacing&) = default;
};

struct ThemeInfo {
    std::string id;
    std::string name;
    std::string sku;
    std::string description;
    std::string edition;
    std::string productUrl;
    std::optional<std::string> animationBaseThemeId;
    std::optional<std::string> baseThemeId;
    std::optional<std::string> baseNumbersThemeId;
    std::optional<std::string> technique;
    std::vector<CharacterPairSpacing> characterPairSpacing;
    std::string firstAppVersion;
    // Not part of the file.
    bool isNew = false;

    friend bool operator==(const ThemeInfo&, const ThemeInfo&) = default;
};

// A missing required key or a value of the wrong type fails the whole file, answering why for
// the log; an optional key may be missing or null; unknown keys are ignored.
core::Result<ThemeInfo> decodeThemeInfo(std::string_view json);
// The same twelve keys, optional ones left out when absent.
std::string encodeThemeInfo(const ThemeInfo& info);

// The themes the app offers, in the order they are listed, and the default one.
const std::vector<std::string>& themeCatalogue();
inline constexpr std::string_view kDefaultThemeId = "graphite";

}  // namespace keystone
