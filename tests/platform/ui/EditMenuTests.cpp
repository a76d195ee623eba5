/*
 * Presents an edit menu over a responder view and checks where the menu lands, what it runs and
 * when it closes. Anchors are given in the stage's coordinates, while taps and the menu's frame
 * are in the window's, so 100 is added to y between them. The fixture puts the stage into the
 * window before building the interaction on it. From there a test presents the menu, reads its
 * position through menuView(), then taps it or dismisses it; a tap on the command ends in the
 * stage's performAction, whose record shows that the copy took place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/core/Contrast.h"
#include "platform/ui/Button.h"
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
    // The stage starts at window y 100, so an anchor of y 200 here is y 300 in the window.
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
    // Copy is the only command, so the middle of the menu is sure to hit it.
    tap({frame.midX(), frame.midY()});
    EXPECT_EQ(stage->copied, (std::vector<std::string>{"12345"}));
    EXPECT_EQ(performed, (std::vector<EditAction>{EditAction::copy}));
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(window->transientOverlay(), nullptr);
}

TEST_F(EditMenu, ATouchElsewhereClosesItAndNothingIsCopied) {
    ASSERT_TRUE(menu->presentEditMenu({195, 200}));
    // This point is outside the stage, which ends at window y 500, and away from the menu near y
    // 300.
    tap({20, 800});
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_TRUE(stage->copied.empty());
}

TEST_F(EditMenu, NearTheTopItGoesBelowTheAnchorAndWithoutCommandsItDoesNotShow) {
    ASSERT_TRUE(menu->presentEditMenu({100, -90}));  // window y = 10
    EXPECT_EQ(menu->menuView()->frame().minY(), 10 + EditMenuInteraction::kArrowGap);
    menu->dismissMenu();

    // A plain view does not take up any action as Stage does, so there is nothing to list and
    // presenting reports false.
    auto plain = addView(Rect(0, 0, 10, 10));
    auto nothing = std::make_shared<EditMenuInteraction>(plain->weakAs<View>());
    EXPECT_FALSE(nothing->presentEditMenu({5, 5}));
}

// The callout's arrow points at the anchor from whichever side the bar went, and the titles
// stand out from the bar in either appearance.
TEST_F(EditMenu, TheArrowPointsAtTheAnchorAndTheTitlesStandOut) {
    struct Case {
        Point anchor;  // in the stage
        EditMenuAppearance appearance;
        bool isAbove;
    };
    const Case cases[] = {
        {{195, 200}, EditMenuAppearance::dark, true},
        {{120, 200}, EditMenuAppearance::light, true},
        {{100, -90}, EditMenuAppearance::light, false},  // no room above: below, pointing up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor.x);
        menu->appearance = c.appearance;
        ASSERT_TRUE(menu->presentEditMenu(c.anchor));
        View* callout = menu->menuView();
        // The arrow comes first and the bar second, so the bar is drawn over the arrow. The
        // assertion also guards the two index reads below.
        ASSERT_EQ(callout->subviews().size(), 2u);
        View* arrow = callout->subviews()[0].get();
        View* bar = callout->subviews()[1].get();
        const Point target = stage->convert(c.anchor, nullptr);
        // The arrow's centre sits on the bar's edge, so its tip is one kArrowLength from that
        // centre towards the anchor. y grows downwards: the step is +1 when the bar is above and
        // -1 when it is below. The centre is in the callout's coordinates, hence the conversion
        // before comparing with the target.
        const Point tip = callout->convert(
            {arrow->center().x,
             arrow->center().y + (c.isAbove ? 1 : -1) * EditMenuInteraction::kArrowLength},
            nullptr);
        EXPECT_NEAR(tip.x, target.x, 1e-9);
        EXPECT_NEAR(tip.y, target.y + (c.isAbove ? -1 : 1) * EditMenuInteraction::kArrowGap, 1e-9);
        EXPECT_EQ(arrow->backgroundColor(), bar->backgroundColor());
        // The arrow's hidden half lies behind the bar.
        const Rect barFrame = bar->frame();
        EXPECT_NEAR(arrow->center().y, c.isAbove ? barFrame.maxY() : barFrame.minY(), 1e-9);

        auto* button = dynamic_cast<Button*>(bar->subviews()[0]->subviews()[0].get());
        ASSERT_NE(button, nullptr);
        const Color title = button->titleColor(control_state::kNormal).value_or(Color::clear());
        const Color back = bar->backgroundColor();
        // Both colours are made opaque first, so the ratio compares the colours themselves and not
        // their transparency.
        EXPECT_GE(core::contrastRatio(title.withAlpha(1), back.withAlpha(1)), 7.0f);
        const bool isLightBar = core::relativeLuminance(back.withAlpha(1)) > 0.5f;
        EXPECT_EQ(isLightBar, c.appearance == EditMenuAppearance::light);
        // Closing here lets the next case present afresh with its own appearance and anchor.
        menu->dismissMenu();
    }
}

TEST_F(EditMenu, LongPressOpensItAsTheMainScreenDoes) {
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        // Acting on began alone keeps later states of the same press from presenting again. The
        // location is asked for in the stage's coordinates, which is what presentEditMenu expects.
        if (g.state() == GestureState::began) menu->presentEditMenu(g.location(stage.get()));
    });
    press->cancelsTouchesInView = false;
    stage->addGestureRecognizer(press);
    down({195, 300});
    // The finger is still down while the clock advances, so the menu opens before the lift. The
    // check after up() shows that lifting that finger does not count as a touch that closes the
    // menu.
    loop().advance(0.6);
    up({195, 300});
    ASSERT_TRUE(menu->isMenuVisible());
    Rect frame = menu->menuView()->frame();
    tap({frame.midX(), frame.midY()});
    EXPECT_EQ(stage->copied.size(), 1u);
}

}  // namespace
}  // namespace ui
