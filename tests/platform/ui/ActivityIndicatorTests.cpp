/*
 * Checks the activity indicator's sizes, its spin and drawn dots while it animates, and that
 * stopping hides it and removes the animation. It also checks that a replacement main screen lasts
 * only as long as its scope.
 */
#include <gtest/gtest.h>

#include <variant>

#include "UiTestSupport.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/DisplayContext.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

using test::WindowTest;

TEST_F(WindowTest, ActivityIndicatorTurnsWhileAnimating) {
    auto spinner = std::make_shared<ActivityIndicatorView>();
    EXPECT_EQ(spinner->intrinsicContentSize(), (Size{20, 20}));
    EXPECT_EQ(ActivityIndicatorView(ActivityIndicatorView::Style::large).intrinsicContentSize(),
              (Size{37, 37}));
    // Starts out hidden; starting shows it and stopping hides it again.
    EXPECT_TRUE(spinner->isHidden());
    spinner->setFrame({0, 0, 20, 20});
    window->addSubview(spinner);

    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    ASSERT_NE(spinner->animation(ActivityIndicatorView::kSpinAnimationKey), nullptr);
    loop().advance(0.25);
    // A quarter of a second gives a quarter turn: the point (1, 0) moves to (0, 1), so a full turn
    // takes one second.
    Point turned = spinner->presentation().transform.apply(Point{1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);

    int dots = 0;
    for (const auto& command : buildDisplayList(*window, 1).commands) {
        // The dots are round fills, a fifth of the side across.
        auto* fill = std::get_if<FillRectCommand>(&command);
        // For a side of 20 a dot is 20 / 5 = 4 across with radius 2. Commands of other kinds give
        // a null pointer and are skipped.
        if (fill && fill->rect.width() == 4 && fill->cornerRadius == 2) ++dots;
    }
    EXPECT_EQ(dots, 8);

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->animation(ActivityIndicatorView::kSpinAnimationKey), nullptr);
}

TEST(Screen, MainScreenCanBeReplacedForAWhile) {
    Screen before = Screen::main();
    EXPECT_EQ(before.size, (Size{390, 844}));
    EXPECT_EQ(before.scale, 3);
    {
        ScopedMainScreen scoped({{320, 568}, 2});
        EXPECT_EQ(Screen::main().size.width, 320);
        EXPECT_EQ(Screen::main().scale, 2);
    }
    // Leaving the block ended the replacement, so the earlier screen is back.
    EXPECT_EQ(Screen::main(), before);
}

}  // namespace
}  // namespace ui
