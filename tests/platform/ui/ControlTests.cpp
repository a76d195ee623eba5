/*
 * Sends touches to a window holding one button and checks which control events the button reports,
 * in what order, and how its highlight, title and images follow. The fixture puts an 80 x 80
 * button at (100, 100) and adds one recording action for each listed event, so a test can compare
 * the whole sequence after its touches. The two records grow together and carry over within a test
 * until they are cleared. The last test adds a tap recognizer to the window to see which of the
 * two gets a tap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace ui {
namespace {

using test::WindowTest;

class ControlEvents : public WindowTest {
protected:
    std::shared_ptr<Button> button = std::make_shared<Button>();
    std::vector<std::string> events;
    std::vector<bool> highlightAtEvent;

    void SetUp() override {
        button->setFrame(Rect(100, 100, 80, 80));
        window->addSubview(button);
        for (ControlEvent e : {ControlEvent::touchDown, ControlEvent::touchDragInside,
                               ControlEvent::touchDragOutside, ControlEvent::touchDragEnter,
                               ControlEvent::touchDragExit, ControlEvent::touchUpInside,
                               ControlEvent::touchUpOutside, ControlEvent::touchCancel}) {
            // e is captured by value because the loop variable changes on each turn. The highlight
            // is read during the call, which shows whether it changed before the event went out.
            button->addAction(e, [this, e](Control& sender, const Touch* touch) {
                // This holds for touchCancel too, which a test below reaches through
                // cancelAllTouches() and not through a finger.
                EXPECT_NE(touch, nullptr);
                events.push_back(controlEventName(e));
                highlightAtEvent.push_back(sender.isHighlighted());
            });
        }
    }
};

TEST_F(ControlEvents, PressAndReleaseInside) {
    down({140, 140});
    EXPECT_TRUE(button->isHighlighted());
    move({150, 150});
    up({150, 150});
    EXPECT_EQ(events, (std::vector<std::string>{"touchDown", "touchDragInside", "touchUpInside"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ControlEvents, DragOutReleaseOutsideThenDragBackIn) {
    down({140, 140});
    // Still inside: within the drag tolerance beyond the bounds.
    move({180 + Control::kDragTolerance - 1, 140});
    EXPECT_TRUE(button->isHighlighted());
    // Out: exit, then outside; the highlight goes off.
    move({180 + Control::kDragTolerance + 1, 140});
    EXPECT_FALSE(button->isHighlighted());
    move({400, 140});
    up({400, 140});
    EXPECT_EQ(events,
              (std::vector<std::string>{"touchDown", "touchDragInside", "touchDragExit",
                                        "touchDragOutside", "touchDragOutside", "touchUpOutside"}));
    // The third entry is false: the highlight is already off when touchDragExit arrives.
    EXPECT_EQ(highlightAtEvent, (std::vector<bool>{true, true, false, false, false, false}));

    // Only events is cleared; highlightAtEvent keeps the first press's values and is not compared
    // again.
    events.clear();
    down({140, 140}, 2);
    move({400, 140}, 2);
    move({150, 150}, 2);
    EXPECT_TRUE(button->isHighlighted());
    up({150, 150}, 2);
    // One move can send two events: the jump to x = 400 gives exit and outside, the jump back
    // gives enter and inside.
    EXPECT_EQ(events,
              (std::vector<std::string>{"touchDown", "touchDragExit", "touchDragOutside",
                                        "touchDragEnter", "touchDragInside", "touchUpInside"}));
}

TEST_F(ControlEvents, CancelAndDisabled) {
    down({140, 140});
    window->cancelAllTouches();
    EXPECT_EQ(events, (std::vector<std::string>{"touchDown", "touchCancel"}));
    EXPECT_FALSE(button->isHighlighted());

    events.clear();
    button->setEnabled(false);
    tap({140, 140});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(button->isHighlighted());
    // The disabled control still takes the touch: nothing behind it gets it.
    EXPECT_EQ(window->hitTest({140, 140}), button.get());
}

TEST_F(ControlEvents, ButtonShowsWhatItsStateAsks) {
    // Four bytes a pixel: 2 x 2 needs 16 bytes, 4 x 4 needs 64.
    auto normal = Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 255), 1);
    auto pressed = Image::fromPixels(4, 4, std::vector<std::uint8_t>(64, 255), 1);
    button->setTitle("Go");
    button->setTitle("Going", control_state::kHighlighted);
    button->setTitleColor(Color::white());
    button->setImage(normal);
    button->setBackgroundImage(pressed, control_state::kHighlighted);
    EXPECT_EQ(button->titleLabel()->text(), "Go");
    // No background was set for the normal state, so there is nothing to show or fall back to.
    EXPECT_TRUE(button->backgroundImageView()->isHidden());
    down({140, 140});
    EXPECT_EQ(button->titleLabel()->text(), "Going");
    EXPECT_EQ(button->imageView()->image(), normal);  // falls back to normal
    EXPECT_EQ(button->backgroundImageView()->image(), pressed);
    EXPECT_EQ(button->titleLabel()->textColor(), Color::white());
    up({140, 140});
    EXPECT_EQ(button->currentTitle(), "Go");
    button->setSelected(true);
    EXPECT_EQ(button->state(), control_state::kSelected);
    EXPECT_EQ(button->currentTitle(), "Go");
}

TEST_F(ControlEvents, ControlKeepsItsSingleTapFromAnAncestorRecognizer) {
    int taps = 0;
    auto recognizer = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::ended) ++taps;
    });
    window->addGestureRecognizer(recognizer);
    tap({140, 140});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(events.back(), "touchUpInside");
    // (20, 20) lies outside the button, so this tap is counted, which shows that the recognizer
    // was working all along.
    tap({20, 20});
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace ui
