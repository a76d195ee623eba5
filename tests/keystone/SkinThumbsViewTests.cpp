// The skin browser's thumbnail strip in a window on a virtual clock: it opens on the initial
// skin, a tap centres a thumbnail, and a fling comes to rest on the thumbnail its release speed
// picks, reported once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keystone/SkinThumbsView.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace keystone {
namespace {

constexpr double kWidth = 390;
constexpr double kStripY = 600;

std::vector<SkinInfo> skins(int count) {
    std::vector<ThemeInfo> themes;
    for (int i = 0; i < count; ++i) {
        ThemeInfo info;
        info.id = "t" + std::to_string(i);
        info.name = "T" + std::to_string(i);
        themes.push_back(info);
    }
    return skinInfos(themes);
}

class SkinThumbsTest : public testing::Test {
protected:
    void open(const std::optional<std::string>& initial) {
        strip = SkinThumbsView::make(skins(11), initial);
        strip->onSelected = [this](const SkinInfo& info) { reported.push_back(info.theme.id); };
        strip->setFrame({0, kStripY - 36, kWidth, SkinThumbsView::kHeight});
        window->addSubview(strip);
        frames(0.1);
    }
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            runLoop.loop().advance(1.0 / 60);
            window->prepareFrame();
        }
    }
    // A finger moving by dx at a steady speed (points per millisecond), then let go.
    void swipe(double dx, double speed) {
        const double seconds = std::abs(dx) / (speed * 1000);
        const int steps = 6;
        ui::Point from{kWidth / 2, kStripY};
        window->sendTouch(1, ui::TouchPhase::began, from);
        for (int i = 1; i <= steps; ++i) {
            runLoop.loop().advance(seconds / steps);
            window->sendTouch(1, ui::TouchPhase::moved, {from.x + dx * i / steps, from.y});
        }
        window->sendTouch(1, ui::TouchPhase::ended, {from.x + dx, from.y});
        frames(3);
    }
    double offset() const { return strip->collection()->contentOffset().x; }

    core::ScopedRunLoop runLoop;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Size{kWidth, 844}, 2);
    std::shared_ptr<SkinThumbsView> strip;
    std::vector<std::string> reported;
};

TEST_F(SkinThumbsTest, OpensOnTheInitialSkinAndReportsItOnce) {
    open("t5");
    EXPECT_EQ(reported, std::vector<std::string>{"t5"});
    EXPECT_DOUBLE_EQ(offset(), 500);
    // Selecting it again reports nothing.
    strip->select(strip->skinInfos()[5], 5, false);
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(SkinThumbsTest, UnknownInitialSkinLeavesTheStripAtTheStart) {
    open("nosuch");
    EXPECT_TRUE(reported.empty());
    EXPECT_DOUBLE_EQ(offset(), 0);
}

TEST_F(SkinThumbsTest, FlingsComeToRestByReleaseSpeed) {
    struct Case {
        double dx;
        double speed;
        const char* lands;
    } cases[] = {
        // Content moves against the finger: a swipe to the left goes on to later skins.
        {-30, 0.1, "t5"}, {-30, 0.45, "t6"}, {-30, 0.8, "t7"},
        {-30, 2.0, "t8"}, {30, 0.8, "t3"},   {30, 2.0, "t2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + " at " + std::to_string(c.speed));
        window = std::make_shared<ui::Window>(ui::Size{kWidth, 844}, 2);
        reported.clear();
        open("t5");
        swipe(c.dx, c.speed);
        ASSERT_TRUE(strip->lastSelectedInfo());
        EXPECT_EQ(strip->lastSelectedInfo()->theme.id, c.lands);
        int index = std::stoi(std::string(c.lands).substr(1));
        EXPECT_NEAR(offset(), index * 100, 0.5);
        // Reported once on opening, and once more only when it moved.
        EXPECT_EQ(reported.size(), std::string(c.lands) == "t5" ? 1u : 2u);
    }
}

TEST_F(SkinThumbsTest, TapCentresTheThumbnail) {
    open("t5");
    // The thumbnail to the right of the centred one.
    ui::Point right{kWidth / 2 + 100, kStripY};
    window->sendTouch(1, ui::TouchPhase::began, right);
    runLoop.loop().advance(0.05);
    window->sendTouch(1, ui::TouchPhase::ended, right);
    frames(1);
    EXPECT_EQ(reported, (std::vector<std::string>{"t5", "t6"}));
    EXPECT_NEAR(offset(), 600, 0.5);
}

}  // namespace
}  // namespace keystone
