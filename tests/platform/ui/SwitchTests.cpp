// The on/off switch: taps and drags toggle it with one valueChanged, setOn sends nothing, the
// track's colour follows the thumb over the toggle animation, and inside a vertical scroll
// view sideways drags stay with the switch while vertical ones scroll.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <variant>

#include "UiTestSupport.h"
#include "platform/ui/DisplayContext.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"

namespace ui {
namespace {

using test::WindowTest;

const Color kTint = Color::rgb255(255, 0, 0);

class Switches : public WindowTest {
protected:
    std::shared_ptr<Switch> toggle = std::make_shared<Switch>();
    int changes = 0;

    void SetUp() override {
        toggle->setFrame(Rect({100, 100}, Switch::kSize));
        toggle->onTintColor = kTint;
        window->addSubview(toggle);
        toggle->addAction(ControlEvent::valueChanged,
                          [this](Control&, const Touch*) { ++changes; });
    }
    // The track's fill in the frame drawn now (the first fill of the switch's size).
    Color trackColor() {
        for (const auto& command : buildDisplayList(*window, 1).commands) {
            auto* fill = std::get_if<FillRectCommand>(&command);
            if (fill && fill->rect.size == Switch::kSize) return fill->color;
        }
        ADD_FAILURE() << "no track drawn";
        return Color::clear();
    }
};

TEST_F(Switches, ATapTogglesWithAnAnimationAndOneValueChanged) {
    EXPECT_EQ(Switch().intrinsicContentSize(), (Size{51, 31}));
    tap({125, 115});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);
    Color halfway = trackColor();
    EXPECT_GT(halfway.r, 0.3f);  // on its way from grey to the tint
    EXPECT_LT(halfway.r, 0.95f);
    loop().advance(Switch::kToggleDuration);
    EXPECT_EQ(trackColor(), kTint);

    tap({125, 115});
    loop().advance(Switch::kToggleDuration);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 2);
    EXPECT_NE(trackColor(), kTint);
}

TEST_F(Switches, SetOnChangesTheValueAtOnceWithoutSending) {
    toggle->setOn(true, false);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(trackColor(), kTint);
    toggle->setOn(false, true);
    loop().advance(Switch::kToggleDuration);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 0);
}

TEST_F(Switches, DraggingTheThumbAcrossSetsThatSide) {
    const struct {
        bool startsOn;
        Point from;
        Point to;
        bool endsOn;
        int changes;
    } cases[] = {
        {false, {110, 115}, {145, 115}, true, 1},
        {true, {145, 115}, {108, 116}, false, 1},
        {false, {110, 115}, {120, 115}, false, 0},  // dragged, but not across the middle
        {false, {110, 115}, {220, 115}, true, 1},   // released far outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.to));
        toggle->setOn(c.startsOn, false);
        changes = 0;
        down(c.from);
        drag(c.from, c.to, 5, 0.1);
        up(c.to);
        EXPECT_EQ(toggle->isOn(), c.endsOn);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST_F(Switches, ADisabledSwitchIgnoresTapsAndDrawsFaded) {
    toggle->setEnabled(false);
    tap({125, 115});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 0);
    toggle->setOn(true, false);
    EXPECT_LT(trackColor().a, 0.6f);
}

TEST_F(Switches, InAVerticalListSidewaysDragsToggleAndVerticalOnesScroll) {
    auto list = std::make_shared<ScrollView>();
    list->setFrame(Rect(0, 0, 390, 844));
    list->setContentSize({390, 3000});
    window->addSubview(list);
    list->addSubview(toggle);

    down({110, 115});
    drag({110, 115}, {150, 118}, 5, 0.1);
    up({150, 118});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(list->contentOffset().y, 0);

    down({120, 115});
    drag({120, 115}, {150, 40}, 5, 0.1);
    loop().advance(0.3);
    up({150, 40});
    EXPECT_TRUE(toggle->isOn());  // the list took the drag and cancelled the switch's touch
    EXPECT_EQ(changes, 1);
    EXPECT_GT(list->contentOffset().y, 50);
}

}  // namespace
}  // namespace ui
