#include <gtest/gtest.h>

#include "app/display/Animation.h"
#include "app/display/Themes.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "tests/app/display/AnimationTestSupport.h"
#include "tests/app/display/ThemeFixtures.h"

namespace calc {
namespace {

// The player as the primary view makes it for a loaded theme, driven by the test themes' files.
struct ShownTheme {
    ThemePtr theme;
    std::shared_ptr<test::StatusBarRecorder> view = std::make_shared<test::StatusBarRecorder>();
    std::shared_ptr<Animation> player;

    explicit ShownTheme(std::string_view id) {
        test::ScopedThemeFixtures fixtures;
        core::LogCapture quiet;
        theme = Themes().createThemeFromBundle(id);
        if (!theme) return;
        player = std::make_shared<Animation>(theme->mainScene(), theme->mainScene(),
                                             theme->animationScenes(),
                                             theme->animationConfig().animations, view);
    }
    scene::NodePtr node(std::string_view name) const {
        return theme->mainScene()->rootNode()->childNode(name);
    }
};

TEST(ThemePlayback, InheritedAndOwnEventsPlayFromTheThemeFiles) {
    core::ScopedRunLoop loop;
    ShownTheme opal("opal");
    ASSERT_TRUE(opal.player);
    auto numbers = opal.node("numberContainer");

    core::LogCapture capture;
    opal.player->play("equals");
    // Own "equals": the stored glTF animation of "Text-Pop" (an inherited scene), the status
    // bar, then the chained, inherited "idle" (the stored "Bounce").
    auto pop = numbers->animationPlayer("equals-0");
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->isPlaying());
    EXPECT_EQ(opal.view->styles, std::vector<ui::StatusBarStyle>{ui::StatusBarStyle::darkContent});
    ASSERT_TRUE(numbers->animationPlayer("idle-0"));
    EXPECT_EQ(capture.messages("animation", core::LogLevel::info),
              (std::vector<std::string>{"Playing animation: equals", "Playing animation: idle"}));
    // Both move the node up by 1 over 0.5 s; halfway it is at 0.5.
    loop.loop().advance(0.25);
    EXPECT_NEAR(numbers->presentation().position.y, 0.5f, 1e-4);
    loop.loop().advance(0.5);
    EXPECT_FALSE(numbers->hasAnimations());
    EXPECT_EQ(numbers->presentation().position.y, 0.0f);
}

TEST(ThemePlayback, BaseThemeEventsOnItsOwnScene) {
    core::ScopedRunLoop loop;
    ShownTheme tuffet("tuffet");
    ASSERT_TRUE(tuffet.player);

    tuffet.player->play("equals");
    // "^spark" reaches every node whose name begins with "spark", all sharing one player.
    auto shared = tuffet.node("spark")->animationPlayer("equals-0");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->speed(), 2.0f);
    for (const char* name : {"sparkHolder", "spark-1", "spark-2"})
        EXPECT_EQ(tuffet.node(name)->animationPlayer("equals-0"), shared) << name;
    EXPECT_TRUE(tuffet.node("flash")->light->animationPlayer("equals-1"));

    tuffet.player->play("copy");
    loop.loop().runDue();
    auto content = tuffet.node("rotatingContent");
    EXPECT_TRUE(content->childNode("Confetti", false));
    loop.loop().advance(1.0);
    EXPECT_FALSE(content->childNode("Confetti", false));

    tuffet.player->play("intro");
    EXPECT_EQ(tuffet.theme->mainScene()->background()->color, scene::Color(1, 128.0f / 255, 0, 1));
    EXPECT_TRUE(tuffet.theme->mainScene()->background()->animationPlayer("scene-bgcolor"));

    // Not defined by tuffet: plays nothing.
    core::LogCapture capture;
    tuffet.player->play("firstRunComplete");
    EXPECT_TRUE(capture.messages("animation", core::LogLevel::error).empty());
    EXPECT_FALSE(content->animationPlayer("introSpinFinal"));
}

}  // namespace
}  // namespace calc
