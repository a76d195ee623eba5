/*
 * Checks which view the window picks for a point, and then which view gets a touch. The first test
 * builds a window, parent and child for each table row, alters them and asks hitTest about one
 * window coordinate. The others use the fixture's window: one covers overlapping siblings before,
 * during and after an animation, the other sends down, move and up events and reads back what each
 * view logged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiTestSupport.h"

namespace ui {
namespace {

using test::WindowTest;

class HitTest : public WindowTest {};

TEST_F(HitTest, RulesForHiddenTransparentInactiveAndOutOfBoundsViews) {
    struct Case {
        std::string name;
        // Runs once the tree is assembled, so a row changes views already in place.
        std::function<void(View& parent, View& child)> setup;
        Point point;  // window coordinates
        std::string expected;
    };
    // Unchanged, the parent covers window 50 to 200 and the child 100 to 140 on both axes. Halving
    // shrinks the child around its centre at 120 to 110 to 130, so 102 misses. Shifting by 50 puts
    // it at x 150 to 190. Frame (80, 80, 100, 100) reaches window 230, but 210 is past the
    // parent's edge at 200. A bounds origin of 80 lifts the child to y 20 to 60, yet 45 is above
    // the parent's top at 50.
    const Case cases[] = {
        {"plain child", [](View&, View&) {}, {110, 110}, "child"},
        {"parent around the child", [](View&, View&) {}, {190, 190}, "parent"},
        {"outside everything", [](View&, View&) {}, {10, 10}, "window"},
        {"hidden child", [](View&, View& c) { c.setHidden(true); }, {110, 110}, "parent"},
        {"nearly transparent child",
         [](View&, View& c) { c.setAlpha(0.009); },
         {110, 110},
         "parent"},
        {"faint but visible child", [](View&, View& c) { c.setAlpha(0.02); }, {110, 110}, "child"},
        {"child ignoring touches",
         [](View&, View& c) { c.setUserInteractionEnabled(false); },
         {110, 110},
         "parent"},
        {"parent ignoring touches hides its subtree",
         [](View& p, View&) { p.setUserInteractionEnabled(false); },
         {110, 110},
         "window"},
        {"child sticking out of its parent is not reached there",
         [](View&, View& c) { c.setFrame(Rect(80, 80, 100, 100)); },
         {210, 210},
         "window"},
        {"scaled-down child misses a point it covered before",
         [](View&, View& c) { c.setTransform(AffineTransform::scale(0.5, 0.5)); },
         {102, 102},
         "parent"},
        {"scaled-down child still takes its centre",
         [](View&, View& c) { c.setTransform(AffineTransform::scale(0.5, 0.5)); },
         {120, 120},
         "child"},
        {"translated child is hit where it is drawn",
         [](View&, View& c) { c.setTransform(AffineTransform::translation(50, 0)); },
         {165, 110},
         "child"},
        // A bounds origin (a scroll view's offset) moves the content, not the parent.
        {"content scrolled up by 30 moves the child up",
         [](View& p, View&) { p.setBounds(Rect(0, 30, 150, 150)); },
         {110, 75},
         "child"},
        {"and leaves its old place to the parent",
         [](View& p, View&) { p.setBounds(Rect(0, 30, 150, 150)); },
         {110, 135},
         "parent"},
        {"content scrolled far enough leaves the parent's bounds unreached",
         [](View& p, View&) { p.setBounds(Rect(0, 80, 150, 150)); },
         {110, 45},
         "window"},
    };
    for (const Case& c : cases) {
        // A new tree per row keeps one row's alpha, transform or bounds out of the next.
        auto w = std::make_shared<Window>(Size{400, 400}, 2);
        auto parent = std::make_shared<View>(Rect(50, 50, 150, 150));
        auto child = std::make_shared<View>(Rect(50, 50, 40, 40));  // window 100...140
        w->addSubview(parent);
        parent->addSubview(child);
        c.setup(*parent, *child);
        View* hit = w->hitTest(c.point);
        // Compares addresses; null, or a view other than these three, reads as "none".
        std::string name = hit == child.get()    ? "child"
                           : hit == parent.get() ? "parent"
                           : hit == w.get()      ? "window"
                                                 : "none";
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

TEST_F(HitTest, FrontmostSiblingWinsAndAnimatingViewsIgnoreTouches) {
    auto back = addView(Rect(0, 0, 100, 100));
    auto front = addView(Rect(0, 0, 100, 100));
    EXPECT_EQ(window->hitTest({50, 50}), front.get());
    // While this runs, front is passed over although alpha 0.5 is well above the transparency
    // limit, so back is hit.
    View::animate(0.3, [&] { front->setAlpha(0.5); });
    EXPECT_EQ(window->hitTest({50, 50}), back.get());
    // Steps just past the 0.3 second duration, after which front takes touches again.
    loop().advance(0.31);
    EXPECT_EQ(window->hitTest({50, 50}), front.get());
    AnimationOptions interactive;
    interactive.allowUserInteraction = true;
    View::animate(0.3, 0, interactive, [&] { front->setAlpha(1); });
    EXPECT_EQ(window->hitTest({50, 50}), front.get());
}

TEST_F(HitTest, TouchesGoToTheViewUnderTheFingerForTheWholeTouch) {
    struct Recorder : View {
        std::string log;
        void touchesBegan(const std::vector<Touch>& t) override {
            // Logs x in the view's own coordinates: window x 130 on b, whose frame starts at 100,
            // gives "b(30)".
            log += "b(" + std::to_string(static_cast<int>(t[0].locationIn(this).x)) + ")";
        }
        void touchesMoved(const std::vector<Touch>&) override { log += "m"; }
        void touchesEnded(const std::vector<Touch>&) override { log += "e"; }
        void touchesCancelled(const std::vector<Touch>&) override { log += "c"; }
    };
    auto a = std::make_shared<Recorder>();
    a->setFrame(Rect(0, 0, 100, 100));
    auto b = std::make_shared<Recorder>();
    b->setFrame(Rect(100, 0, 100, 100));
    window->addSubview(a);
    window->addSubview(b);
    down({30, 50});
    move({150, 50});  // over b now, but the touch stays a's
    up({150, 50});
    EXPECT_EQ(a->log, "b(30)me");
    EXPECT_EQ(b->log, "");
    down({130, 50}, 2);
    window->cancelAllTouches();
    EXPECT_EQ(b->log, "b(30)c");
}

}  // namespace
}  // namespace ui
