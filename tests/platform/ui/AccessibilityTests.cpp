// What scripts and screen readers see of a window: visible labelled views, front to back, with
// the point a tap lands on; and the names of the presented screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace ui {
namespace {

class AccessibilityTest : public test::WindowTest {
protected:
    // With no parent given, the view goes straight into the window. The view comes back so that a
    // test can hide it, fade it or use it as a parent.
    std::shared_ptr<View> labelled(const std::string& label, const Rect& frame,
                                   View* parent = nullptr) {
        auto v = addView(frame, parent);
        v->accessibilityLabel = label;
        return v;
    }
};

TEST_F(AccessibilityTest, ListsShownLabelledViewsFrontToBack) {
    auto back = labelled("back", {10, 10, 100, 50});
    auto child = labelled("child", {5, 5, 20, 20}, back.get());
    labelled("front", {200, 10, 100, 50});
    addView({10, 100, 50, 50});  // no label
    // Views added later lie in front, so "front" leads although it was added last, and "child"
    // comes before "back" because a subview lies over its parent. The unlabelled view adds no
    // entry.
    EXPECT_EQ(accessibilityLabels(), (std::vector<std::string>{"front", "child", "back"}));

    auto elements = accessibilityElements(*window);
    const auto* element = findAccessibilityElement(elements, "child");
    ASSERT_NE(element, nullptr);
    // Frames are in window coordinates: the child's own (5, 5) plus the (10, 10) of "back" gives
    // (15, 15). The tap point is the middle, 15 + 20 / 2 = 25 on both axes.
    EXPECT_EQ(element->frame, Rect(15, 15, 20, 20));
    EXPECT_EQ(element->activationPoint, (Point{25, 25}));
    EXPECT_EQ(element->view, child.get());
    EXPECT_EQ(findAccessibilityElement(elements, "nothing"), nullptr);
}

TEST_F(AccessibilityTest, HiddenTransparentClippedAndCoveredViewsAreLeftOut) {
    labelled("hidden", {0, 0, 50, 50})->setHidden(true);
    labelled("faded", {0, 60, 50, 50})->setAlpha(0);
    auto parent = addView({0, 120, 50, 50});
    parent->setHidden(true);
    // This view is not hidden itself; it is left out because its parent is.
    labelled("inHiddenParent", {0, 0, 10, 10}, parent.get());
    auto clip = addView({100, 0, 50, 50});
    clip->setClipsToBounds(true);
    // It starts at x = 60 inside a parent 50 wide, so the clip leaves nothing of it to tap.
    labelled("clippedAway", {60, 0, 20, 20}, clip.get());
    labelled("offScreen", {500, 0, 40, 40});
    labelled("covered", {200, 200, 40, 40});
    addView({190, 190, 80, 80});  // an opaque sibling in front takes its touches
    EXPECT_EQ(accessibilityLabels(), std::vector<std::string>{});
}

TEST_F(AccessibilityTest, PartlyVisibleViewIsTappedInItsVisiblePart) {
    auto clip = addView({0, 0, 100, 100});
    clip->setClipsToBounds(true);
    auto v = labelled("half", {50, 0, 100, 40}, clip.get());
    auto elements = accessibilityElements(*window);
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].frame, Rect(50, 0, 100, 40));
    // The frame stays whole, but the clip shows just x from 50 to 100 of it, and the middle of
    // that part is (75, 20). The middle of the frame would be (100, 20), on the edge of the clip.
    EXPECT_EQ(elements[0].activationPoint, (Point{75, 20}));
}

TEST_F(AccessibilityTest, ScreensAreNamedByClassOrByWhatAContainerShows) {
    class CustomPage : public View {};
    class CustomController : public ViewController {};
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    // A root controller is not presented by anyone, so it gives no name.
    EXPECT_EQ(presentedScreenNames(*window), std::vector<std::string>{});

    auto page = std::make_shared<ViewController>();
    page->setView(std::make_shared<CustomPage>());
    auto navigation = std::make_shared<NavigationController>(page);
    root->present(navigation, false);
    auto top = std::make_shared<CustomController>();
    navigation->present(top, false);
    // The navigation controller gives no name of its own: its page is a plain ViewController, so
    // the class of the page's view is used. The controller presented from it follows, named by its
    // own class.
    EXPECT_EQ(presentedScreenNames(*window),
              (std::vector<std::string>{"CustomPage", "CustomController"}));
    EXPECT_EQ(std::make_shared<ViewController>()->screenName(), "ViewController");
}

TEST_F(AccessibilityTest, EscapeClosesTheTopSheetUnlessItIsModal) {
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    auto sheet = std::make_shared<ViewController>();
    sheet->modalPresentationStyle = ModalPresentationStyle::formSheet;
    root->present(sheet, false);
    Press escape;
    escape.key.usageCode = hid::kEscape;
    sheet->isModalInPresentation = true;
    EXPECT_FALSE(window->sendPresses({escape}));
    EXPECT_EQ(root->presentedViewController(), sheet.get());
    sheet->isModalInPresentation = false;
    EXPECT_TRUE(window->sendPresses({escape}));
    // The dismissal needs the loop to run before the presenter lets go of the sheet.
    loop().advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // With nothing presented, Escape is left to the app.
    EXPECT_FALSE(window->sendPresses({escape}));
}

}  // namespace
}  // namespace ui
