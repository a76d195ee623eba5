#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/EditMenuInteraction.h"
#include "platform/ui/LongPressGestureRecognizer.h"

namespace ui {
namespace {

using test::WindowTest;

// A stage that can copy its number, as the 3D view does.
struct Stage : View {
    std::vector<std::string> copied;
    bool canPerformAction(EditAction action) const override { return action == EditAction::copy; }
    void performAction(EditAction action) override {
        if (action == EditAction::copy) copied.push_back("12345");
    }
};

class EditMenu : public WindowTest {
protected:
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<EditMenuInteraction> menu;
    void SetUp() override {
        stage->setFrame(Rect(0, 100, 390, 400));
        window->addSubview(stage);
        menu = std::make_shared<EditMenuInteraction>(stage->weakAs<View>());
    }
};

TEST_F(EditMenu, CopyAnchoredAtAPointPerformsOnTheResponder) {
    ASSERT_TRUE(menu->presentEditMenu({195, 200}));
    EXPECT_TRUE(menu->isMenuVisible());
    EXPECT_EQ(menu->menuActions(), (std::vector<EditAction>{EditAction::copy}));
    View* bar = menu->menuView();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window->transientOverlay(), bar);
    // Centred over the anchor (window point (195, 300)), above it with the arrow down.
    Rect frame = bar->frame();
    EXPECT_NEAR(frame.midX(), 195, 1e-9);
    EXPECT_EQ(frame.maxY(), 300 - EditMenuInteraction::kArrowGap);

    std::vector<EditAction> performed;
    menu->onActionPerformed = [&](EditAction a) { performed.push_back(a); };
    tap({frame.midX(), frame.midY()});
    EXPECT_EQ(stage->copied, (std::vector<std::string>{"12345"}));
    EXPECT_EQ(performed, (std::vector<EditAction>{EditAction::copy}));
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(window->transientOverlay(), nullptr);
}

TEST_F(EditMenu, ATouchElsewhereClosesItAndNothingIsCopied) {
    ASSERT_TRUE(menu->presentEditMenu({195, 200}));
    tap({20, 800});
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_TRUE(stage->copied.empty());
}

TEST_F(EditMenu, NearTheTopItGoesBelowTheAnchorAndWithoutCommandsItDoesNotShow) {
    ASSERT_TRUE(menu->presentEditMenu({100, -90}));  // window y = 10
    EXPECT_EQ(menu->menuView()->frame().minY(), 10 + EditMenuInteraction::kArrowGap);
    menu->dismissMenu();

    auto plain = addView(Rect(0, 0, 10, 10));
    auto nothing = std::make_shared<EditMenuInteraction>(plain->weakAs<View>());
    EXPECT_FALSE(nothing->presentEditMenu({5, 5}));
}

TEST_F(EditMenu, LongPressOpensItAsTheMainScreenDoes) {
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::began) menu->presentEditMenu(g.location(stage.get()));
    });
    press->cancelsTouchesInView = false;
    stage->addGestureRecognizer(press);
    down({195, 300});
    loop().advance(0.6);
    up({195, 300});
    ASSERT_TRUE(menu->isMenuVisible());
    Rect frame = menu->menuView()->frame();
    tap({frame.midX(), frame.midY()});
    EXPECT_EQ(stage->copied.size(), 1u);
}

}  // namespace
}  // namespace ui
