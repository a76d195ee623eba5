// The skin pickers' rules: the selection history as stored, the settings row's order, the card
// colours and where a fling of the thumbnail strip comes to rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keystone/CenterFlowLayout.h"
#include "keystone/DSColor.h"
#include "keystone/SkinInfo.h"
#include "tests/keystone/KeystoneTestSupport.h"

namespace keystone {
namespace {

using History = std::vector<std::string>;

TEST(SelectionHistory, ParsesAndJoinsWithoutSpaces) {
    EXPECT_EQ(parseSelectionHistory(""), History{});
    EXPECT_EQ(parseSelectionHistory("opal"), History{"opal"});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(parseSelectionHistory("karat,opal"), (History{"karat", "opal"}));
    EXPECT_EQ(joinSelectionHistory({}), "");
    EXPECT_EQ(joinSelectionHistory({"karat", "opal"}), "karat,opal");
}

// Earlier occurrences of the choice are taken out before it is appended, so the list runs from the
// oldest choice to the newest. With opal, cedar, opal and a new choice of opal, both old entries
// go, cedar remains, and opal is added at the end.
TEST(SelectionHistory, AChoiceMovesToTheEndOnce) {
    struct Case {
        History before;
        const char* chosen;
        History after;
    } cases[] = {
        {{}, "opal", {"opal"}},
        {{"opal"}, "karat", {"opal", "karat"}},
        {{"opal", "karat"}, "opal", {"karat", "opal"}},
        {{"karat", "opal"}, "opal", {"karat", "opal"}},
        // A history written twice over keeps one of each.
        {{"opal", "cedar", "opal"}, "opal", {"cedar", "opal"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordSelection(c.before, c.chosen), c.after) << c.chosen;
}

class SelectionStore : public testing::Test, protected test::ServiceFixture {};

// The stored text goes from "opal" to "opal,karat" to "karat,opal". Reading the key directly after
// the last call shows that no separate save step is needed.
TEST_F(SelectionStore, ChoicesAreStoredUnderTheirKeyAtOnce) {
    EXPECT_EQ(loadSelectionHistory(), History{});
    storeSelection("opal");
    storeSelection("karat");
    storeSelection("opal");
    EXPECT_EQ(standard().stringValue(kSelectionHistoryKey), "karat,opal");
    EXPECT_EQ(loadSelectionHistory(), (History{"karat", "opal"}));
}

// Builds skins from pairs of id and new flag, keeping their order, because the ranking falls back
// on catalogue order for skins that nothing else places. The id doubles as the name.
std::vector<SkinInfo> catalogue(const std::vector<std::pair<std::string, bool>>& ids) {
    std::vector<ThemeInfo> themes;
    for (const auto& [id, isNew] : ids) {
        ThemeInfo info;
        info.id = id;
        info.name = id;
        info.isNew = isNew;
        themes.push_back(info);
    }
    return skinInfos(themes);
}

// Reduces the skins to their ids, so that a failed comparison prints a readable order.
std::vector<std::string> ids(const std::vector<SkinInfo>& skins) {
    std::vector<std::string> out;
    for (const auto& s : skins)
        out.push_back(s.theme.id);
    return out;
}

// Each skin appears once, at the first rank that claims it: the worn skin, then new ones, then the
// history read backwards, then the rest in catalogue order. With graphite worn and a history of
// opal, karat, the new bricks comes second, karat and opal follow, and tuffet and cedar close the
// row.
TEST(SkinRowOrder, WornThenNewThenRecentThenTheRest) {
    auto skins = catalogue({{"graphite", false},
                            {"tuffet", false},
                            {"opal", false},
                            {"bricks", true},
                            {"karat", false},
                            {"cedar", false}});
    struct Case {
        const char* current;
        History history;
        std::vector<std::string> order;
    } cases[] = {
        {"graphite", {}, {"graphite", "bricks", "tuffet", "opal", "karat", "cedar"}},
        {"graphite", {"cedar"}, {"graphite", "bricks", "cedar", "tuffet", "opal", "karat"}},
        // The later choice comes first.
        {"graphite", {"opal", "karat"}, {"graphite", "bricks", "karat", "opal", "tuffet", "cedar"}},
        {"graphite", {"karat", "opal"}, {"graphite", "bricks", "opal", "karat", "tuffet", "cedar"}},
        // The worn skin stays first even when new or in the history.
        {"bricks",
         {"bricks", "tuffet"},
         {"bricks", "tuffet", "graphite", "opal", "karat", "cedar"}},
        {"opal", {"opal"}, {"opal", "bricks", "graphite", "tuffet", "karat", "cedar"}},
        // Ids the catalogue does not have are passed over.
        {"graphite",
         {"nosuch", "cedar"},
         {"graphite", "bricks", "cedar", "tuffet", "opal", "karat"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(rankedSkinInfos(skins, c.current, c.history)), c.order)
            << c.current << " " << joinSelectionHistory(c.history);
    }
}

TEST(SkinCardAccent, ColoursByTheme) {
    // Scales channels from 0-255 to the 0-1 range of core::Color, with full opacity.
    auto rgb = [](int r, int g, int b) {
        return core::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1};
    };
    const core::Color grey = DSColor::color(DSColor::Palette::gray80);
    struct Case {
        const char* id;
        core::Color color;
    } cases[] = {
        {"tuffet", rgb(29, 19, 0)},
        {"opal", rgb(205, 176, 238)},
        {"chroma", grey},
        {"tinlark", grey},
        {"depth", grey},
        {"karat", rgb(52, 66, 77)},
        {"cedar", rgb(255, 236, 166)},
        {"persimmon", rgb(255, 80, 0)},
        {"guava", rgb(255, 92, 138)},
        {"sesame", core::Color::black()},
        {"graphite", core::Color::white()},
        {"wireframe", core::Color::white()},
        {"someday", core::Color::white()},
    };
    // Channels are compared one by one with a float tolerance, because the divisions by 255 are
    // rounded. Each accent must be opaque.
    for (const auto& c : cases) {
        core::Color got = skinCardAccentColor(c.id);
        EXPECT_FLOAT_EQ(got.r, c.color.r) << c.id;
        EXPECT_FLOAT_EQ(got.g, c.color.g) << c.id;
        EXPECT_FLOAT_EQ(got.b, c.color.b) << c.id;
        EXPECT_FLOAT_EQ(got.a, 1) << c.id;
    }
}

// Page 100 points, no left inset unless given, eleven items.
TEST(CenterFlowSnapping, StepsByReleaseSpeedAndStaysInRange) {
    // The current item is the offset divided by the page, rounded: 349 gives 3 and 350 gives 4.
    // Release speed then adds steps in its direction: none up to 0.3, one above that, two from 0.6
    // and three from 1.0, however fast the fling. The sum is held between 0 and the last index, so
    // offset 900 at speed 1.0 gives 9 + 3 = 12, cut to 10.
    struct Case {
        double offset;
        double velocity;
        int target;
    } cases[] = {
        {0, 0, 0},       {300, 0, 3},    {349, 0, 3},     {350, 0, 4},    {300, 0.3, 3},
        {300, 0.31, 4},  {300, 0.59, 4}, {300, 0.6, 5},   {300, 0.99, 5}, {300, 1.0, 6},
        {300, 7.5, 6},   {300, -0.3, 3}, {300, -0.31, 2}, {300, -0.6, 1}, {300, -1.0, 0},
        {300, -4, 0},    {900, 1.0, 10}, {1000, 0.5, 10}, {100, -2, 0},   {-50, 0, 0},
        {-250, -1.0, 0}, {1400, 0, 10},  {950, 0, 10},    {-49, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(centerFlowTargetIndex(0, c.offset, 100, c.velocity, 11), c.target)
            << c.offset << " at " << c.velocity;
    }
    // The left inset counts towards the current item.
    EXPECT_EQ(centerFlowTargetIndex(100, 200, 100, 0, 11), 3);
    // With no items the last index would be -1, so the answer has to be 0 even though the speed
    // asks for three steps.
    EXPECT_EQ(centerFlowTargetIndex(0, 0, 100, 1.0, 0), 0);
}

// Without a collection view there is no item count to snap within, so the proposed point comes
// back unchanged, even at speed 2, which would otherwise move it three items on. The page still
// has a usable width.
TEST(CenterFlowSnapping, LayoutPageAndProposalWithoutACollectionView) {
    CenterFlowLayout layout;
    EXPECT_DOUBLE_EQ(layout.page(), 100);
    EXPECT_EQ(layout.scrollDirection, ui::ScrollDirection::horizontal);
    ui::Point proposed{123, 4};
    ui::Point answer = layout.targetContentOffset(proposed, {2, 0});
    EXPECT_DOUBLE_EQ(answer.x, 123);
    EXPECT_DOUBLE_EQ(answer.y, 4);
}

}  // namespace
}  // namespace keystone
