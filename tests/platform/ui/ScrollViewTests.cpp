// Scroll views driven by touches and wheel steps on the virtual clock: dragging, deceleration,
// rubber-banding, snapping to the delegate's answer, taps on controls inside, nested views of
// the two directions, and the pure motion curves underneath.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/DisplayContext.h"
#include "platform/ui/ScrollMotion.h"
#include "platform/ui/ScrollView.h"

namespace ui {
namespace {

using test::WindowTest;

class ScrollViews : public WindowTest {
protected:
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>();
    int endedDecelerating = 0;
    std::vector<Point> proposals;

    void SetUp() override {
        scroll->setFrame(Rect(0, 0, 300, 400));
        scroll->setContentSize({300, 2000});
        window->addSubview(scroll);
        scroll->onDidEndDecelerating = [this](ScrollView&) { ++endedDecelerating; };
    }
    Point offset() const { return scroll->contentOffset(); }
    // A finger moving up by `distance` over `seconds`, lifted at full speed.
    void flingUp(double distance, double seconds, Point from = {150, 350}) {
        down(from);
        drag(from, from + Point{0, -distance}, 10, seconds);
        up(from + Point{0, -distance});
    }
    void settle(double seconds = 10) { loop().advance(seconds); }
};

TEST_F(ScrollViews, DraggingMovesTheContentWithTheFinger) {
    down({150, 300});
    move({150, 290});  // the pan's slop: dragging starts here, without a jump
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(offset(), (Point{0, 0}));
    for (double y : {250.0, 120.0, 200.0}) {
        loop().advance(0.02);
        move({150 + 40, y});  // sideways motion is ignored by a vertical view
        EXPECT_DOUBLE_EQ(offset().y, 290 - y);
        EXPECT_EQ(offset().x, 0);
    }
    loop().advance(0.3);  // held still, so no speed at release
    up({190, 200});
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_DOUBLE_EQ(offset().y, 90);
}

TEST_F(ScrollViews, AReleasedFlingDeceleratesToWhereItProposedAndStopsInRange) {
    scroll->onWillEndDragging = [this](ScrollView&, Point velocity, Point proposed) {
        EXPECT_GT(velocity.y, 1.0);  // points per millisecond, content moving up
        proposals.push_back(proposed);
        return proposed;
    };
    flingUp(200, 0.1);
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_TRUE(scroll->isDecelerating());
    double released = offset().y;
    loop().advance(0.2);
    EXPECT_GT(offset().y, released);  // it keeps going after the finger lifted
    settle();
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(endedDecelerating, 1);
    EXPECT_NEAR(offset().y, proposals[0].y, 0.25);
    EXPECT_GT(offset().y, 200);
    EXPECT_LE(offset().y, 1600);
}

TEST_F(ScrollViews, AFlingPastTheEndOvershootsAndSettlesOnTheEdge) {
    scroll->setContentOffset({0, 1400});
    double furthest = 0;
    scroll->onScroll = [&](ScrollView& s) { furthest = std::max(furthest, s.contentOffset().y); };
    flingUp(150, 0.05);
    settle();
    EXPECT_GT(furthest, 1600);  // bounced beyond the end
    EXPECT_EQ(offset().y, 1600);
    EXPECT_EQ(endedDecelerating, 1);
}

TEST_F(ScrollViews, PullingPastTheStartResistsAndSpringsBack) {
    down({150, 100});
    drag({150, 100}, {150, 310}, 10, 0.2);  // 200 points after the slop
    EXPECT_LT(offset().y, -20);
    EXPECT_GT(offset().y, -200);  // less than the finger moved
    double banded = offset().y;
    loop().advance(0.2);
    drag({150, 310}, {150, 410}, 5, 0.1);
    EXPECT_LT(offset().y, banded);
    EXPECT_LT(banded - offset().y, 50);  // 100 more points of finger count for much less
    loop().advance(0.3);
    up({150, 410});
    EXPECT_TRUE(scroll->isDecelerating());
    settle(2);
    EXPECT_EQ(offset().y, 0);
    EXPECT_EQ(endedDecelerating, 1);
}

TEST_F(ScrollViews, ItComesToRestExactlyWhereOnWillEndDraggingSays) {
    const struct {
        double answer;
        double rest;
    } cases[] = {
        {500, 500},    // further than plain deceleration
        {40, 40},      // back against the fling
        {5000, 1600},  // beyond the end: clamped into the range
        {-30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        scroll->setContentOffset({0, 100});
        scroll->onWillEndDragging = [&](ScrollView&, Point, Point) { return Point{0, c.answer}; };
        flingUp(120, 0.1);
        settle();
        EXPECT_EQ(offset().y, c.rest);
        EXPECT_FALSE(scroll->isDecelerating());
    }
}

class ScrollViewWithButton : public ScrollViews {
protected:
    std::shared_ptr<Button> button = std::make_shared<Button>();
    std::vector<ControlEvent> events;
    void SetUp() override {
        ScrollViews::SetUp();
        button->setFrame(Rect(50, 150, 200, 60));
        scroll->addSubview(button);
        for (ControlEvent e :
             {ControlEvent::touchDown, ControlEvent::touchUpInside, ControlEvent::touchCancel}) {
            button->addAction(e, [this, e](Control&, const Touch*) { events.push_back(e); });
        }
    }
};

TEST_F(ScrollViewWithButton, ATapReachesTheButtonAndADragCancelsIt) {
    tap({100, 180});
    EXPECT_EQ(events, (std::vector{ControlEvent::touchDown, ControlEvent::touchUpInside}));

    events.clear();
    down({100, 180});
    drag({100, 180}, {100, 100}, 8, 0.2);
    up({100, 100});
    EXPECT_EQ(events, (std::vector{ControlEvent::touchDown, ControlEvent::touchCancel}));
    EXPECT_GT(offset().y, 60);
}

TEST_F(ScrollViewWithButton, AFingerLandingOnMovingContentStopsItAndTapsNothing) {
    flingUp(200, 0.1, {150, 380});
    loop().advance(0.1);
    ASSERT_TRUE(scroll->isDecelerating());
    // The button passes under the finger just as it lands.
    button->setFrame(Rect(50, offset().y + 170, 200, 60));
    Point onButton{150, 200};
    down(onButton);
    EXPECT_FALSE(scroll->isDecelerating());
    double stopped = offset().y;
    loop().advance(0.5);
    up(onButton);
    settle(1);
    EXPECT_EQ(offset().y, stopped);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(endedDecelerating, 0);
}

TEST_F(ScrollViews, AnimatedOffsetsEaseThereAndReportTheEnd) {
    int ended = 0;
    scroll->onDidEndScrollingAnimation = [&](ScrollView&) { ++ended; };
    scroll->setContentOffset({0, 300}, true);
    loop().advance(0.15);
    EXPECT_GT(offset().y, 0);
    EXPECT_LT(offset().y, 300);
    settle(1);
    EXPECT_EQ(offset().y, 300);
    EXPECT_EQ(ended, 1);

    // The least movement that shows a rectangle; one already visible moves nothing.
    scroll->scrollRectToVisible(Rect(0, 900, 10, 50), false);
    EXPECT_EQ(offset().y, 550);
    scroll->scrollRectToVisible(Rect(0, 600, 10, 50), false);
    EXPECT_EQ(offset().y, 550);
    scroll->scrollRectToVisible(Rect(0, 100, 10, 50), false);
    EXPECT_EQ(offset().y, 100);
}

// A vertical list with a horizontal row across it.
class NestedScrollViews : public ScrollViews {
protected:
    std::shared_ptr<ScrollView> row = std::make_shared<ScrollView>();
    void SetUp() override {
        ScrollViews::SetUp();
        row->setFrame(Rect(0, 100, 300, 120));
        row->setContentSize({1200, 120});
        scroll->addSubview(row);
    }
};

TEST_F(NestedScrollViews, EachViewTakesDragsAlongItsOwnAxis) {
    // A 90 by 10 point drag beyond the 10-point slop moves the content along its main axis.
    const double kTravel = 90 * (1 - 10 / std::hypot(90, 10));
    const struct {
        const char* name;
        Point to;
        Point rowOffset;
        Point listOffset;
    } cases[] = {
        {"mostly sideways", {60, 140}, {kTravel, 0}, {0, 0}},
        {"mostly down the list", {140, 60}, {0, 0}, {0, kTravel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->setContentOffset({});
        scroll->setContentOffset({});
        Point start{150, 150};
        down(start);
        move(start + (c.to - start) * 0.125);  // past the slop, showing the direction
        drag(start + (c.to - start) * 0.125, c.to, 5, 0.1);
        loop().advance(0.3);
        up(c.to);
        settle(1);
        // Each view moved by the finger's travel along its axis beyond the slop.
        EXPECT_NEAR(row->contentOffset().x, c.rowOffset.x, 0.001);
        EXPECT_EQ(row->contentOffset().y, 0);
        EXPECT_EQ(scroll->contentOffset().x, 0);
        EXPECT_NEAR(scroll->contentOffset().y, c.listOffset.y, 0.001);
    }
}

TEST_F(NestedScrollViews, WheelStepsClampAndGoToAViewThatCanStillScroll) {
    const struct {
        Point at;
        Point delta;
        bool handled;
        Point listOffset;
        Point rowOffset;
    } steps[] = {
        {{150, 50}, {0, 100}, true, {0, 100}, {0, 0}},
        {{150, 50}, {0, -500}, true, {0, 0}, {0, 0}},   // clamped at the start
        {{150, 50}, {0, -40}, false, {0, 0}, {0, 0}},   // nothing left to scroll
        {{150, 150}, {0, 40}, true, {0, 40}, {0, 0}},   // over the row, which is horizontal
        {{150, 150}, {80, 0}, true, {0, 40}, {80, 0}},  // the row takes sideways steps
        {{150, 150}, {5000, 0}, true, {0, 40}, {900, 0}},
        {{150, 150}, {40, 0}, false, {0, 40}, {900, 0}},
        {{150, 300}, {0, 9000}, true, {0, 1600}, {900, 0}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::PrintToString(s.at) + " by " + testing::PrintToString(s.delta));
        EXPECT_EQ(window->sendScroll(s.at, s.delta), s.handled);
        EXPECT_EQ(scroll->contentOffset(), s.listOffset);
        EXPECT_EQ(row->contentOffset(), s.rowOffset);
    }
}

TEST_F(ScrollViews, IndicatorsShowWhileScrollingAndFadeAfter) {
    auto indicators = [&] {
        int count = 0;
        for (const auto& command : buildDisplayList(*window, 1).commands) {
            auto* fill = std::get_if<FillRectCommand>(&command);
            if (fill && fill->rect.width() == 3 && fill->rect.minX() > 290) ++count;
        }
        return count;
    };
    EXPECT_EQ(indicators(), 0);
    window->sendScroll({100, 100}, {0, 300});
    EXPECT_EQ(indicators(), 1);
    loop().advance(2);
    EXPECT_EQ(indicators(), 0);
    scroll->showsVerticalScrollIndicator = false;
    window->sendScroll({100, 100}, {0, 300});
    EXPECT_EQ(indicators(), 0);
}

TEST(ScrollAxisMotion, CurvesStartWhereTheyAreAndEndExactlyOnTheirTarget) {
    const struct {
        const char* name;
        ScrollAxisMotion motion;
        double start;
        double end;
    } cases[] = {
        {"decelerate", ScrollAxisMotion::decelerate(100, 2, 0, 5000), 100,
         ScrollAxisMotion::naturalEnd(100, 2)},
        {"decelerate into the end", ScrollAxisMotion::decelerate(100, 2, 0, 300), 100, 300},
        {"land ahead", ScrollAxisMotion::land(100, 2, 700), 100, 700},
        {"land behind", ScrollAxisMotion::land(100, 2, 50), 100, 50},
        {"land from rest", ScrollAxisMotion::land(100, 0, 400), 100, 400},
        {"spring", ScrollAxisMotion::spring(-80, -1, 0), -80, 0},
        {"timed", ScrollAxisMotion::timed(10, 20, 300), 10, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.motion.position(0), c.start, 1e-9);
        EXPECT_GT(c.motion.duration(), 0);
        EXPECT_LT(c.motion.duration(), 6000);
        EXPECT_EQ(c.motion.position(c.motion.duration()), c.end);
        // Within a quarter point of the end just before it, so the last step is invisible.
        EXPECT_LE(std::abs(c.motion.position(c.motion.duration() - 1e-6) - c.end), 0.25 + 1e-6);
        EXPECT_EQ(c.motion.velocity(c.motion.duration()), 0);
    }
    // Landing ahead keeps the finger's speed; the natural rate loses 0.2 % a millisecond.
    EXPECT_NEAR(ScrollAxisMotion::land(100, 2, 700).velocity(0), 2, 1e-9);
    auto decelerate = ScrollAxisMotion::decelerate(0, 1, 0, 1e6);
    EXPECT_NEAR(decelerate.velocity(1), 0.998, 1e-6);
    EXPECT_NEAR(decelerate.end(), 1 / -std::log(0.998), 1e-9);
}

}  // namespace
}  // namespace ui
