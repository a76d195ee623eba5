// The action sheet over a screen: its groups at the bottom with the cancel action apart, the
// handler running only after the sheet has gone, and the ways to cancel (the cancel action,
// the backdrop, Escape).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Accessibility.h"
#include "platform/ui/ActionSheetController.h"
#include "platform/ui/KeyPress.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace ui {
namespace {

class ActionSheets : public test::WindowTest {
protected:
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::vector<std::string> ran;
    std::shared_ptr<ActionSheetController> sheet;

    void SetUp() override {
        window->setSafeAreaInsets({47, 0, 34, 0});
        window->setRootViewController(root);
        window->prepareFrame();
        sheet = ActionSheetController::make("Support", "Find answers or write to us.");
        for (const char* title : {"Browse", "Copy"})
            sheet->addAction({title, ActionSheetController::Action::Style::defaultStyle,
                              [this, title] { ran.push_back(title); }});
        sheet->addAction({"Cancel", ActionSheetController::Action::Style::cancel,
                          [this] { ran.push_back("Cancel"); }});
        ASSERT_TRUE(root->present(sheet, true));
        loop().advance(1);
        window->prepareFrame();
    }
    void TearDown() override {
        root->dismiss(false);
        window->setRootViewController(nullptr);
        loop().runDue();
    }
    Rect frameOf(const View& view) const { return view.convert(view.bounds(), nullptr); }
    Point centerOf(const std::string& label) {
        auto elements = accessibilityElements(*window);
        const auto* element = findAccessibilityElement(elements, label);
        EXPECT_NE(element, nullptr) << label;
        return element ? element->activationPoint : Point{};
    }
    bool isUp() const { return root->presentedViewController() == sheet.get(); }
};

TEST_F(ActionSheets, ActionsSitAtTheBottomWithCancelApart) {
    const auto& buttons = sheet->actionButtons();
    ASSERT_EQ(buttons.size(), 3u);
    Rect browse = frameOf(*buttons[0]), copy = frameOf(*buttons[1]), cancel = frameOf(*buttons[2]);
    // Bottom up: cancel above the home indicator, a gap, then the group ending in "Copy".
    EXPECT_DOUBLE_EQ(cancel.maxY(), 844 - 34);
    EXPECT_DOUBLE_EQ(cancel.height(), ActionSheetController::kRowHeight);
    EXPECT_DOUBLE_EQ(cancel.minY() - copy.maxY(), ActionSheetController::kGroupSpacing);
    // A hairline between the actions, not under them.
    EXPECT_GT(copy.minY(), browse.maxY());
    EXPECT_LT(copy.minY(), browse.maxY() + 2);
    EXPECT_LT(frameOf(*sheet->messageLabel()).maxY(), browse.minY());
    EXPECT_LT(frameOf(*sheet->titleLabel()).maxY(), frameOf(*sheet->messageLabel()).minY());
    for (const Rect& r : {browse, copy, cancel}) {
        EXPECT_DOUBLE_EQ(r.width(), 390 - 2 * ActionSheetController::kMargin);
        EXPECT_DOUBLE_EQ(r.midX(), 195);
    }
    // Screen readers and scripts find the actions by their titles, and nothing below the sheet.
    EXPECT_EQ(accessibilityLabels(), (std::vector<std::string>{"Cancel", "Copy", "Browse"}));
}

TEST_F(ActionSheets, ChosenActionRunsOnceTheSheetHasGone) {
    tap(centerOf("Copy"));
    EXPECT_TRUE(ran.empty());
    // A second tap while it leaves chooses nothing more.
    sheet->chooseAction(0);
    loop().advance(ActionSheetController::kTransitionDuration + 0.1);
    EXPECT_FALSE(isUp());
    EXPECT_EQ(ran, (std::vector<std::string>{"Copy"}));
}

TEST_F(ActionSheets, BackdropAndEscapeChooseCancel) {
    tap({195, 100});
    loop().advance(1);
    EXPECT_FALSE(isUp());
    EXPECT_EQ(ran, (std::vector<std::string>{"Cancel"}));

    ASSERT_TRUE(
        root->present(sheet = ActionSheetController::make(std::nullopt, std::nullopt), false));
    sheet->addAction({"Only", ActionSheetController::Action::Style::defaultStyle,
                      [this] { ran.push_back("Only"); }});
    window->prepareFrame();
    Press escape;
    escape.key.usageCode = hid::kEscape;
    EXPECT_TRUE(window->sendPresses({escape}));
    loop().advance(1);
    // Without a cancel action Escape only closes.
    EXPECT_FALSE(isUp());
    EXPECT_EQ(ran, (std::vector<std::string>{"Cancel"}));
}

}  // namespace
}  // namespace ui
