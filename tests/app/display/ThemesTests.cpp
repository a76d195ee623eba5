/*
 * Loads the packed test themes through Themes and compares the result with the fixture files and
 * the captured log. Tests that load hold a ScopedThemeFixtures for their whole body, because the
 * loader finds the themes through the main bundle, and a LogCapture must exist before the load it
 * is to record. A theme that cannot be made shows up in two ways: loadTheme returns an error with
 * a packaging-fault flag, while createThemeFromBundle returns null or, for a packaging fault, ends
 * the process. The last test needs no bundle, since it only checks names and paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/display/ThemeBundleLayout.h"
#include "app/display/Themes.h"
#include "platform/core/Log.h"
#include "tests/app/display/ThemeFixtures.h"

namespace calc {
namespace {

using core::LogLevel;

// The events a fixture's own animation file decodes to.
AnimationEvents eventsOfFile(const std::string& themeId) {
    // Opened by path, not through the loader, so the expected events do not depend on the code
    // under test.
    std::ifstream file(std::string(CALC_THEME_FIXTURE_BUNDLE) + "/" + themeId + "-animation.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto decoded = decodeAnimationConfig(text);
    // A file that does not decode gives default events instead of a failure, so callers must check
    // separately that they got real ones.
    return decoded ? decoded->animations : AnimationEvents{};
}

// Matches the fixed interval name; the theme id is in intervalMessage and plays no part in the
// count.
std::size_t countIntervals(const core::LogCapture& capture, core::LogRecord::Kind kind) {
    return std::count_if(capture.records().begin(), capture.records().end(), [&](const auto& r) {
        return r.kind == kind && r.category == "theme" && r.message == "createThemeFromBundle";
    });
}

TEST(Themes, LoadsACompleteTheme) {
    test::ScopedThemeFixtures fixtures;
    core::LogCapture capture;
    ThemePtr theme = Themes().createThemeFromBundle("tuffet");
    ASSERT_TRUE(theme);

    EXPECT_EQ(theme->info().id, "tuffet");
    EXPECT_EQ(theme->info().edition, "common");
    EXPECT_FALSE(theme->info().technique);  // null in the file
    // ASSERT, not EXPECT: the next check indexes element 0, which must not run on an empty list.
    ASSERT_EQ(theme->info().characterPairSpacing.size(), 1u);
    EXPECT_EQ(theme->info().characterPairSpacing[0].spacing, -0.25);

    EXPECT_TRUE(theme->mainScene()->rootNode()->childNode("numberContainer"));
    EXPECT_TRUE(theme->numberScene()->rootNode()->childNode("text-1-state1"));
    // Neither the broken scene nor the one below a subfolder.
    EXPECT_EQ(theme->animationScenePaths(),
              (std::vector<std::string>{"Animation-Base.glb", "Animation-Shared.glb"}));
    ASSERT_EQ(theme->animationScenes().size(), 2u);
    // Stored animations arrive attached but stopped.
    auto bounce = theme->animationScenes()[0]->rootNode()->childNode("Bounce");
    ASSERT_TRUE(bounce);
    ASSERT_EQ(bounce->animationKeys(), std::vector<std::string>{"bounce"});
    EXPECT_FALSE(bounce->animationPlayer("bounce")->isPlaying());

    EXPECT_EQ(theme->animationConfig().animations, eventsOfFile("tuffet"));

    const ThemeColors& colors = theme->colors();
    // One name holds separate light and dark values; for "readoutText" they share 18, 18, 20 and
    // the dark one sets an alpha of 0.6.
    EXPECT_EQ(colors.color("readoutText").light, core::Color::rgb255(18, 18, 20));
    EXPECT_EQ(colors.color("readoutText").dark, core::Color::rgb255(18, 18, 20, 0.6f));
    EXPECT_EQ(colors.color("equals").light, (core::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(colors.color("add").light, (core::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(colors.color("subtract").light, core::Color::black());

    EXPECT_EQ(capture.messages("theme", LogLevel::info),
              (std::vector<std::string>{"Found animation file: Animation-Base.glb",
                                        "Found animation file: Animation-Shared.glb"}));
    // A scene file that fails to load costs one error and is left out; the theme itself was still
    // made, as asserted above.
    EXPECT_EQ(capture.messages("theme", LogLevel::error),
              std::vector<std::string>{"Failed to load animation file: Animation-Broken.glb"});
    EXPECT_EQ(countIntervals(capture, core::LogRecord::Kind::intervalBegin), 1u);
    EXPECT_EQ(countIntervals(capture, core::LogRecord::Kind::intervalEnd), 1u);
    auto begin = std::find_if(capture.records().begin(), capture.records().end(),
                              [](const auto& r) { return !r.intervalMessage.empty(); });
    // Guards the dereference below: with no interval message recorded, find_if returns the end
    // iterator.
    ASSERT_NE(begin, capture.records().end());
    EXPECT_EQ(begin->intervalMessage, "themeId: tuffet");
}

TEST(Themes, MergesEventsWithTheAnimationBaseTheme) {
    test::ScopedThemeFixtures fixtures;
    AnimationEvents tuffet = eventsOfFile("tuffet");
    AnimationEvents opal = eventsOfFile("opal");
    struct Case {
        // The pointers refer to the two local event sets above, which must outlive the table.
        const char* themeId;
        // Where each event must come from, in kAnimationEventNames order.
        std::vector<const AnimationEvents*> sources;
        std::size_t decodeFailures;
    } cases[] = {
        // No base theme: its own events.
        {"tuffet", {&tuffet, &tuffet, &tuffet, &tuffet, &tuffet, &tuffet}, 0},
        // Its own "equals", everything else from the base.
        {"opal", {&tuffet, &tuffet, &tuffet, &tuffet, &opal, &tuffet}, 0},
        // Its own file cannot be decoded: all of the base's events.
        {"chroma", {&tuffet, &tuffet, &tuffet, &tuffet, &tuffet, &tuffet}, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the failure count belongs to this theme alone.
        core::LogCapture capture;
        ThemePtr theme = Themes().createThemeFromBundle(c.themeId);
        ASSERT_TRUE(theme) << c.themeId;
        AnimationEvents events = theme->animationConfig().animations;
        // Position i pairs a name with its source, so each row needs one source per event name. In
        // the opal row the fifth source, index 4, is opal's own and belongs to "equals".
        for (std::size_t i = 0; i < std::size(kAnimationEventNames); ++i) {
            std::string_view name = kAnimationEventNames[i];
            EXPECT_EQ(*events.find(name), *c.sources[i]->find(name)) << c.themeId << " " << name;
        }
        auto errors = capture.messages("theme", LogLevel::error);
        // Only the prefix is compared, because the decoder's detail follows it. Other errors do
        // not count: tuffet also logs its broken scene, yet its expected number is 0.
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const std::string& m) {
                                    return m.starts_with("JSON decode failed for Animation.json: ");
                                }),
                  static_cast<long>(c.decodeFailures))
            << c.themeId;
    }
    // Shows that opal's file really decoded, with an "equals" of its own and no "idle"; default
    // events on both sides would let the comparisons above pass without proving anything.
    EXPECT_TRUE(opal.equals);
    EXPECT_FALSE(opal.idle);
}

TEST(Themes, OwnAnimationSceneReplacesTheBaseSceneOfTheSamePath) {
    test::ScopedThemeFixtures fixtures;
    ThemePtr theme = Themes().createThemeFromBundle("opal");
    ASSERT_TRUE(theme);
    ASSERT_EQ(theme->animationScenePaths(),
              (std::vector<std::string>{"Animation-Base.glb", "Animation-Shared.glb"}));
    // Scenes and paths share their order, so index 1 is Animation-Shared.glb. The path list looks
    // the same whichever theme supplied the file; only the node names tell them apart.
    const auto& shared = theme->animationScenes()[1]->rootNode();
    EXPECT_TRUE(shared->childNode("SharedFromOpal"));
    EXPECT_FALSE(shared->childNode("SharedFromTuffet"));
    // The base's other scene is inherited.
    EXPECT_TRUE(theme->animationScenes()[0]->rootNode()->childNode("Bounce"));
}

TEST(Themes, LoadsOnlyTheRequestedParts) {
    test::ScopedThemeFixtures fixtures;
    core::LogCapture capture;
    // chroma's animation file is broken: reading it would log.
    ThemePtr theme = Themes().createThemeFromBundle("chroma", ThemeParts::none());
    ASSERT_TRUE(theme);
    // Parts that were not asked for are empty scenes, not null ones, so rootNode() can still be
    // called on them.
    EXPECT_TRUE(theme->mainScene()->rootNode()->childNodes().empty());
    EXPECT_TRUE(theme->numberScene()->rootNode()->childNodes().empty());
    EXPECT_TRUE(theme->animationScenes().empty());
    EXPECT_EQ(theme->animationConfig(), AnimationConfig{});
    EXPECT_TRUE(capture.messages("theme", LogLevel::error).empty());
    EXPECT_TRUE(capture.messages("theme", LogLevel::info).empty());

    // A theme without a number scene loads when the number scene is not asked for.
    ThemePtr monster = Themes().createThemeFromBundle("monster", {true, false, true});
    // The same theme fails in the next test, where all parts are requested and the missing
    // Numbers.scn counts.
    ASSERT_TRUE(monster);
    EXPECT_TRUE(monster->mainScene()->rootNode()->childNode("rotatingContent"));
    EXPECT_TRUE(monster->numberScene()->rootNode()->childNodes().empty());
    // No animation file and no base theme: no events.
    EXPECT_EQ(monster->animationConfig(), AnimationConfig{});
}

TEST(Themes, ThemesThatCannotBeMadeAreNothing) {
    test::ScopedThemeFixtures fixtures;
    struct Case {
        const char* themeId;
        // Expected both as the returned error and as the single error logged.
        const char* error;
    } cases[] = {
        {"monster", "monster.scnassets missing Numbers.scn"},
        {"ghost", "ghost.scnassets missing Main.scn"},
        {"karat", "Failed to decode Theme.json: missing key \"characterPairSpacing\""},
        {"../tuffet", "../tuffet.scnassets missing Main.scn"},
    };
    for (const Case& c : cases) {
        core::LogCapture capture;
        ThemeLoadResult result = Themes().loadTheme(c.themeId, ThemeParts::all());
        EXPECT_FALSE(result.theme.ok()) << c.themeId;
        EXPECT_FALSE(result.isPackagingFault) << c.themeId;
        EXPECT_EQ(result.theme.error(), c.error);
        EXPECT_EQ(capture.messages("theme", LogLevel::error), std::vector<std::string>{c.error});
        // The interval must end on the failing path too. This count has to come before the next
        // line, whose second load records into the same capture.
        EXPECT_EQ(countIntervals(capture, core::LogRecord::Kind::intervalEnd), 1u) << c.themeId;
        EXPECT_FALSE(Themes().createThemeFromBundle(c.themeId)) << c.themeId;
    }
}

TEST(Themes, PackagingFaultsAreReportedToTools) {
    test::ScopedThemeFixtures fixtures;
    // cedar fails on its colors, which sets colorsError beside the general error text.
    ThemeLoadResult colors = Themes().loadTheme("cedar", ThemeParts::all());
    EXPECT_FALSE(colors.theme.ok());
    EXPECT_TRUE(colors.isPackagingFault);
    ASSERT_TRUE(colors.colorsError);
    EXPECT_EQ(colors.theme.error(), "missing colors section");

    // With no parts requested the missing folder itself is reported, as a packaging fault. With
    // all parts, the same theme fails on Main.scn and is not one.
    ThemeLoadResult folder = Themes().loadTheme("ghost", ThemeParts::none());
    EXPECT_FALSE(folder.theme.ok());
    EXPECT_TRUE(folder.isPackagingFault);
    EXPECT_EQ(folder.theme.error(), "Missing theme folder ghost.scnassets");
}

// EXPECT_DEATH runs its statement in a child process and matches the text against that child's
// stderr, so the test survives the first death and can check the second.
TEST(ThemesDeathTest, PackagingFaultsStopTheApp) {
    test::ScopedThemeFixtures fixtures;
    EXPECT_DEATH(Themes().createThemeFromBundle("cedar"), "missing colors section");
    EXPECT_DEATH(Themes().createThemeFromBundle("ghost", ThemeParts::none()),
                 "Missing theme folder ghost.scnassets");
}

TEST(Themes, CatalogueListSkipsBrokenAndMissingDescriptions) {
    test::ScopedThemeFixtures fixtures;
    core::LogCapture capture;
    std::vector<std::string> ids;
    // Listing needs only the descriptions: cedar and monster appear although neither loads as a
    // complete theme.
    for (const auto& info : Themes().loadAllThemeInfos())
        ids.push_back(info.id);
    // Catalogue order; karat's description is broken and most catalogue themes are not in the
    // fixture bundle.
    EXPECT_EQ(ids, (std::vector<std::string>{"tuffet", "opal", "chroma", "monster", "cedar"}));
    auto errors = capture.messages("theme", LogLevel::error);
    // Each catalogue entry gives either an id or one error, so the errors number the catalogue's
    // size less the five ids.
    EXPECT_EQ(errors.size(), keystone::themeCatalogue().size() - ids.size());
    for (const auto& error : errors)
        EXPECT_TRUE(error.starts_with("Failed to decode Theme.json: ")) << error;
}

TEST(ThemeBundleLayout, NamesAndAnimationScenePaths) {
    EXPECT_EQ(ThemeBundleLayout::descriptionName("graphite"), "graphite-theme");
    EXPECT_EQ(ThemeBundleLayout::colorsName("graphite"), "graphite-colors");
    EXPECT_EQ(ThemeBundleLayout::animationName("graphite"), "graphite-animation");
    EXPECT_EQ(ThemeBundleLayout::sceneFolderName("graphite"), "graphite.scnassets");
    struct Case {
        const char* path;
        bool isAnimationScene;
    } cases[] = {
        {"Animation-Pop.glb", true},         {"Animation-.glb", true},
        {"Animation-Extra/Inner.glb", true}, {"nested/Animation-Pop.glb", false},
        {"Animation-Pop.scn", false},        {"Animation-Pop.gltf", false},
        {"animation-pop.glb", false},        {"Main.glb", false},
    };
    // The prefix must open the whole path and the case must match: "Animation-Extra/Inner.glb"
    // passes, "nested/Animation-Pop.glb" does not. Nothing need stand between prefix and
    // extension.
    for (const Case& c : cases) {
        EXPECT_EQ(ThemeBundleLayout::isAnimationScenePath(c.path), c.isAnimationScene) << c.path;
    }
}

}  // namespace
}  // namespace calc
