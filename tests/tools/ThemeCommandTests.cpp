/*
 * Runs calc-cli theme against a bundle of fixture themes and checks the JSON summary of those that
 * load and the exact error text of those that do not. Each run goes through runTheme, which
 * installs the fixture bundle only for that call. Several expected counts include what a theme
 * takes over from its animation base, so changing the tuffet fixture can also change the results
 * for opal.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "tests/tools/CliTestSupport.h"

namespace calc::cli {
namespace {

using test::CliRun;

// The bundle and the log capture last until the return; the result holds its own strings, so it
// can be used after both are gone.
CliRun runTheme(std::vector<std::string> args) {
    core::ScopedMainBundle bundle(std::make_shared<const core::Bundle>(CALC_THEME_FIXTURE_BUNDLE));
    core::LogCapture quiet;
    return test::runCli("theme", std::move(args));
}

TEST(CalcCliTheme, SummarisesALoadedTheme) {
    CliRun run = runTheme({"opal"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(run.out.ends_with("}\n"));
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the next check fails and shows the output.
    auto summary = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << run.out;

    EXPECT_EQ(summary["info"]["id"], "opal");
    EXPECT_EQ(summary["info"]["animationBaseThemeId"], "tuffet");
    EXPECT_FALSE(summary["info"].contains("baseThemeId"));  // null in the file
    // Every node below the root: 11 in the main scene, 3 character models.
    EXPECT_EQ(summary["nodes"]["main"], 11);
    EXPECT_EQ(summary["nodes"]["numbers"], 3);
    EXPECT_EQ(summary["nodes"]["animation"],
              (nlohmann::json{{"Animation-Base.glb", 3}, {"Animation-Shared.glb", 1}}));
    EXPECT_EQ(summary["animationScenes"],
              (nlohmann::json{"Animation-Base.glb", "Animation-Shared.glb"}));

    // opal's own "equals" (3 actions) merged with the base's other events.
    const auto& events = summary["events"];
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events["equals"], (nlohmann::json{{"present", true}, {"actions", 3}}));
    EXPECT_EQ(events["idle"], (nlohmann::json{{"present", true}, {"actions", 1}}));

    const auto& colors = summary["colors"];
    ASSERT_EQ(colors.size(), 15u);
    const auto& milk = colors["readoutText"];
    ASSERT_EQ(milk.size(), 4u);
    // 240 / 255 has no exact binary form, so it is compared with a tolerance. The alpha of 1.0 is
    // exact and compared as such.
    EXPECT_NEAR(milk[0].get<double>(), 240.0 / 255, 1e-6);
    EXPECT_NEAR(milk[2].get<double>(), 228.0 / 255, 1e-6);
    EXPECT_EQ(milk[3], 1.0);
    EXPECT_EQ(colors["menuForeground"], (nlohmann::json{0.0, 0.0, 0.0, 1.0}));
}

TEST(CalcCliTheme, ListsAbsentEvents) {
    // tuffet has no "firstRunComplete"; its other events are its own.
    CliRun run = runTheme({"tuffet"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto summary = nlohmann::json::parse(run.out, nullptr, false);
    const auto& events = summary["events"];
    // An event the theme lacks is still listed, with present false and no actions, so a reader can
    // tell it from an unknown name.
    EXPECT_EQ(events["firstRunComplete"], (nlohmann::json{{"present", false}, {"actions", 0}}));
    EXPECT_EQ(events["equals"], (nlohmann::json{{"present", true}, {"actions", 2}}));
    EXPECT_EQ(summary["colors"]["equals"], (nlohmann::json{1.0, 0.5, 0.0, 1.0}));
    EXPECT_EQ(summary["colors"]["add"], (nlohmann::json{1.0, 0.0, 0.0, 0.5}));
}

TEST(CalcCliTheme, PrintsTheLoadersError) {
    // Each theme ID names a fixture that is broken in a different way. The whole error text is
    // compared and nothing may reach the output stream.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"monster"}, 1, "error: monster.scnassets missing Numbers.scn\n"},
        {{"karat"},
         1,
         "error: Failed to decode Theme.json: missing key \"characterPairSpacing\"\n"},
        // A packaging fault the app would stop on is reported, not fatal, here.
        {{"cedar"}, 1, "error: missing colors section\n"},
        {{"ghost"}, 1, "error: ghost.scnassets missing Main.scn\n"},
    };
    for (const Case& c : cases) {
        CliRun run = runTheme(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0];
        EXPECT_EQ(run.out, "") << c.args[0];
        EXPECT_EQ(run.err, c.err) << c.args[0];
    }
    // Leaving out the ID is a usage error and gives 2, where a theme that fails to load gives 1.
    CliRun usage = runTheme({});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.starts_with("calc-cli: theme takes exactly one ID")) << usage.err;
}

}  // namespace
}  // namespace calc::cli
