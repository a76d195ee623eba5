/*
 * Checks the lists of string keys and picture names kept for the app and the framework. The merge
 * in add() is tried on small made-up lists first. The real result of frameworkBundleNames() is
 * then probed for keys built from the theme ids and editions, for some literal names, for a
 * picture that must not be there, and for repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "keystone/BundleNames.h"
#include "keystone/ThemeInfo.h"

namespace keystone {
namespace {

bool lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(BundleNames, AddKeepsTheOrderAndLeavesOutRepeats) {
    BundleNames names{{"a", "b"}, {}, {"p"}, {}};
    // The braces fill app strings, framework strings, app pictures and framework pictures, in that
    // order. "b" is already listed and "c" comes twice in the added names, so a repeat has to be
    // caught against both the old entries and those just added.
    names.add({{"b", "c", "c"}, {"f"}, {"p", "q"}, {"r"}});
    EXPECT_EQ(names.appStrings, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(names.frameworkStrings, (std::vector<std::string>{"f"}));
    EXPECT_EQ(names.appPictures, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(names.frameworkPictures, (std::vector<std::string>{"r"}));
}

TEST(BundleNames, FrameworkListsEveryThemeEditionAndAppKey) {
    const BundleNames names = frameworkBundleNames();
    // Every theme id has a description, also those the app does not offer.
    EXPECT_EQ(allThemeIds().size(), 15u);
    for (ThemeId id : allThemeIds())
        EXPECT_TRUE(lists(names.frameworkStrings, std::string(rawValue(id)) + "_description"));
    // The pinned counts, here and for the ids, keep the loops from passing on an empty or
    // shortened list.
    EXPECT_EQ(allThemeEditions().size(), 5u);
    for (ThemeEdition edition : allThemeEditions())
        EXPECT_TRUE(lists(names.frameworkStrings, "skin_" + std::string(rawValue(edition))));
    for (const char* key : {"app_name_calculator", "app_name_lumio", "get_it", "cancel",
                            "support_lowercase", "skin_bricks_notification_title"}) {
        EXPECT_TRUE(lists(names.frameworkStrings, key)) << key;
    }
    EXPECT_TRUE(lists(names.appStrings, "detect_language"));
    // Skin pictures for the offered themes only.
    for (const char* picture : {"button-menu", "buttonPrimaryRound54", "message-lumioapp",
                                "skin-graphite", "skinCard-wireframe", "shopBackground-karat"}) {
        EXPECT_TRUE(lists(names.frameworkPictures, picture)) << picture;
    }
    EXPECT_FALSE(lists(names.frameworkPictures, "skin-bricks"));
    EXPECT_TRUE(lists(names.appPictures, "Tuffet-Launch"));
    EXPECT_TRUE(lists(names.appPictures, "message-bricks"));
    // A set drops repeats, so equal sizes mean that no framework string is listed twice.
    EXPECT_EQ(
        std::set<std::string>(names.frameworkStrings.begin(), names.frameworkStrings.end()).size(),
        names.frameworkStrings.size());
}

}  // namespace
}  // namespace keystone
