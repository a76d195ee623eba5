/*
 * Puts skins into display order and keeps the selection history that the order draws on. The
 * history is stored as one comma-separated string of ids, oldest first; storeSelection loads it,
 * moves the chosen id to the end and writes it back. rankedSkinInfos reads no store itself: the
 * caller passes in the current id and the loaded history.
 */
#include "keystone/SkinInfo.h"

#include <algorithm>

#include "keystone/DSColor.h"
#include "platform/core/StoreProvider.h"

namespace keystone {
namespace {

// The float divisor matters: integer division would turn every channel below 255 into 0.
constexpr core::Color rgb255(int r, int g, int b) {
    return core::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

// Rank 2 orders by the latest position in the history, so those ranks carry it.
struct Ranked {
    // 0 is the current skin, 1 a new one, 2 one found in the history, 3 the rest.
    int rank;
    // Distance from the end of the history, 0 being the latest choice; it stays 0 for ranks other
    // than 2.
    long historyOrder;
    // Position in the input, so that sorting moves these small records and each skin is copied
    // just once afterwards.
    std::size_t catalogueIndex;
};

}  // namespace

std::vector<SkinInfo> skinInfos(const std::vector<ThemeInfo>& themes) {
    std::vector<SkinInfo> skins;
    skins.reserve(themes.size());
    for (const auto& theme : themes)
        skins.push_back({theme});
    return skins;
}

std::vector<std::string> parseSelectionHistory(std::string_view text) {
    std::vector<std::string> history;
    // Without this, empty text would yield one empty id instead of an empty history.
    if (text.empty()) return history;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // For the last id comma is npos; the length is then larger than what is left, and substr
        // stops at the end of the text.
        history.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return history;
}

// Ids must not contain a comma, since parseSelectionHistory would split them.
std::string joinSelectionHistory(const std::vector<std::string>& history) {
    std::string text;
    for (const auto& id : history) {
        if (!text.empty()) text += ',';
        text += id;
    }
    return text;
}

// Removes earlier occurrences before appending, so choosing a from a, b, c gives b, c, a. An id
// thus appears once, and the history grows only with the number of different ids.
std::vector<std::string> recordSelection(std::vector<std::string> history, std::string_view id) {
    std::erase(history, std::string(id));
    history.emplace_back(id);
    return history;
}

std::vector<std::string> loadSelectionHistory() {
    auto store = core::standardStore();
    if (!store) return {};
    return parseSelectionHistory(store->stringValue(kSelectionHistoryKey).value_or(""));
}

void storeSelection(std::string_view id) {
    auto store = core::standardStore();
    // Without a store the choice is dropped, just as loading then gives an empty history.
    if (!store) return;
    store->setString(kSelectionHistoryKey,
                     joinSelectionHistory(recordSelection(loadSelectionHistory(), id)));
}

// The first matching test wins, so a current skin that is also new gets rank 0. For a, b, c, d, e
// with c current, d new and the history a, b, the result is c, d, b, a, e.
std::vector<SkinInfo> rankedSkinInfos(const std::vector<SkinInfo>& skins,
                                      std::string_view currentThemeId,
                                      const std::vector<std::string>& history) {
    std::vector<Ranked> ranks;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const ThemeInfo& theme = skins[i].theme;
        // Searching from the back finds the latest occurrence, and its distance from rbegin serves
        // as the order.
        auto last = std::find(history.rbegin(), history.rend(), theme.id);
        if (theme.id == currentThemeId) {
            ranks.push_back({0, 0, i});
        } else if (theme.isNew) {
            ranks.push_back({1, 0, i});
        } else if (last != history.rend()) {
            // Later in the history comes first.
            ranks.push_back({2, static_cast<long>(last - history.rbegin()), i});
        } else {
            ranks.push_back({3, 0, i});
        }
    }
    // Stability keeps the catalogue order among skins that tie, as new skins do among themselves.
    std::stable_sort(ranks.begin(), ranks.end(), [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.historyOrder < b.historyOrder;
    });
    std::vector<SkinInfo> ordered;
    ordered.reserve(skins.size());
    for (const auto& r : ranks)
        ordered.push_back(skins[r.catalogueIndex]);
    return ordered;
}

// The picker uses this color for the card's name and for the badge's fill. An id not listed here
// gets white.
core::Color skinCardAccentColor(std::string_view themeId) {
    if (themeId == "tuffet") return rgb255(29, 19, 0);
    if (themeId == "opal") return rgb255(205, 176, 238);
    if (themeId == "chroma" || themeId == "tinlark" || themeId == "depth")
        return DSColor::color(DSColor::Palette::gray80);
    if (themeId == "karat") return rgb255(52, 66, 77);
    if (themeId == "cedar") return rgb255(255, 236, 166);
    if (themeId == "persimmon") return rgb255(255, 80, 0);
    if (themeId == "guava") return rgb255(255, 92, 138);
    if (themeId == "sesame") return core::Color::black();
    return core::Color::white();
}

}  // namespace keystone
