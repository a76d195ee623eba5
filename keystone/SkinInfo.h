#pragma once

// What the skin pickers know of a theme, and the bookkeeping behind the settings row: which
// skins were chosen before ("themeSelectionHistory" in the standard store: ids joined by ",",
// oldest first, each once), the row's order, and the accent colour of each card.

#include <string>
#include <string_view>
#include <vector>

#include "keystone/ThemeInfo.h"
#include "platform/core/Color.h"

namespace keystone {

struct SkinInfo {
    ThemeInfo theme;
};

// The catalogue's themes wrapped, in catalogue order.
std::vector<SkinInfo> skinInfos(const std::vector<ThemeInfo>& themes);

inline constexpr std::string_view kSelectionHistoryKey = "themeSelectionHistory";

// "a,b" as {"a", "b"}; an empty text is an empty history.
std::vector<std::string> parseSelectionHistory(std::string_view text);
std::string joinSelectionHistory(const std::vector<std::string>& history);
// The id moved (or added) to the end.
std::vector<std::string> recordSelection(std::vector<std::string> history, std::string_view id);

// The history as stored (empty when absent), and the choice of id stored at once.
std::vector<std::string> loadSelectionHistory();
void storeSelection(std::string_view id);

// The settings row's order: the worn skin, then new skins, then skins from the history (the
// latest choice first), then the rest; catalogue order otherwise.
std::vector<SkinInfo> rankedSkinInfos(const std::vector<SkinInfo>& skins,
                                      std::string_view currentThemeId,
                                      const std::vector<std::string>& history);

// The colour of a card's title and "new" badge.
core::Color skinCardAccentColor(std::string_view themeId);

}  // namespace keystone
