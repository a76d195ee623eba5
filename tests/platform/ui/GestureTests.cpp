/*
 * Plays touches and passing time into a window and checks which states gesture recognizers go
 * through, what their actions see and whether the view underneath keeps its touch. Actions run for
 * began, changed, ended and cancelled, after which a recognizer goes back to possible; a failure
 * runs no action. The first fixture fills the window with a view that logs its touch calls, so a
 * test can read both sides of one gesture. The second sets a pan on a main view against a key on a
 * keypad, where the pan's own action decides which of them goes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace ui {
namespace {

using test::WindowTest;

// Records the states a recognizer's actions saw, and its final state.
struct StateLog {
    std::vector<std::string> states;
    // The returned closure points at this log, so the log must stay in place for as long as the
    // recognizer can call it.
    GestureRecognizer::Action action() {
        return [this](GestureRecognizer& g) { states.push_back(gestureStateName(g.state())); };
    }
};

// A view that records its own touches.
struct TouchLog : View {
    std::string log;
    // One letter is added per call, however many touches it carries, so the log shows the order of
    // calls.
    void touchesBegan(const std::vector<Touch>&) override { log += "b"; }
    void touchesMoved(const std::vector<Touch>&) override { log += "m"; }
    void touchesEnded(const std::vector<Touch>&) override { log += "e"; }
    void touchesCancelled(const std::vector<Touch>&) override { log += "c"; }
};

class Gestures : public WindowTest {
protected:
    std::shared_ptr<TouchLog> view = std::make_shared<TouchLog>();
    StateLog log;
    void SetUp() override {
        view->setFrame(Rect(0, 0, 390, 844));
        window->addSubview(view);
    }
};

TEST_F(Gestures, TapRecognizesOnReleaseAndFailsWhenTheFingerWanders) {
    auto tap = std::make_shared<TapGestureRecognizer>(log.action());
    view->addGestureRecognizer(tap);
    down({100, 100});
    EXPECT_EQ(tap->state(), GestureState::possible);
    // The finger ends 5 points from where it started (4 across, 3 down), which is within
    // allowableMovement.
    up({104, 103});
    EXPECT_EQ(log.states, (std::vector<std::string>{"ended"}));
    // The view's touch was cancelled when the tap was recognized.
    EXPECT_EQ(view->log, "bc");
    EXPECT_EQ(tap->state(), GestureState::possible);  // ready for the next one

    down({100, 100});
    move({100, 100 + tap->allowableMovement + 1});
    EXPECT_EQ(tap->state(), GestureState::failed);
    up({100, 120});
    EXPECT_EQ(log.states.size(), 1u);
    // The failed tap leaves the touch with the view, so this second touch ends in "e" where the
    // first ended in "c".
    EXPECT_EQ(view->log, "bcbme");
}

TEST_F(Gestures, DoubleTapNeedsTheSecondTapSoon) {
    auto doubleTap = std::make_shared<TapGestureRecognizer>(log.action());
    doubleTap->numberOfTapsRequired = 2;
    view->addGestureRecognizer(doubleTap);
    tap({50, 50});
    loop().advance(0.1);
    tap({52, 50});
    EXPECT_EQ(log.states, (std::vector<std::string>{"ended"}));

    tap({50, 50});
    // Past this interval the first tap no longer counts, so the next one is again a first tap and
    // no action follows.
    loop().advance(TapGestureRecognizer::kMaximumTapInterval + 0.01);
    EXPECT_EQ(doubleTap->state(), GestureState::possible);  // failed, then reset
    tap({50, 50});
    EXPECT_EQ(log.states.size(), 1u);
}

TEST_F(Gestures, PanReportsTranslationVelocityAndAllItsStates) {
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<Point> translations;
    // pan is captured by reference, so the recognizer does not hold a shared_ptr to itself.
    pan->addTarget([&](GestureRecognizer& g) {
        log.states.push_back(gestureStateName(g.state()));
        translations.push_back(pan->translation(view.get()));
    });
    view->addGestureRecognizer(pan);
    down({100, 100});
    move({105, 100});  // below the minimum distance
    EXPECT_EQ(pan->state(), GestureState::possible);
    drag({105, 100}, {205, 100}, 10, 0.1);  // 1000 points per second
    EXPECT_EQ(log.states.front(), "began");
    EXPECT_EQ(pan->state(), GestureState::changed);
    Point v = pan->velocity(view.get());
    EXPECT_NEAR(v.x, 1000, 1);
    EXPECT_NEAR(v.y, 0, 1e-9);
    // Translation counts from where the finger went down, not from where the pan began: 205 - 100
    // = 105.
    EXPECT_NEAR(translations.back().x, 105, 1e-9);
    up({205, 100});
    EXPECT_EQ(log.states.back(), "ended");
    EXPECT_EQ(std::count(log.states.begin(), log.states.end(), "began"), 1);
    EXPECT_EQ(view->log.front(), 'b');
    EXPECT_EQ(view->log.back(), 'c');  // cancelled in the view once the pan began

    // Translation is measured in the asking view's coordinates.
    view->setTransform(AffineTransform::scale(2, 2));
    log.states.clear();
    down({100, 100});
    drag({100, 100}, {100, 140}, 4, 0.2);
    EXPECT_NEAR(pan->translation(nullptr).y, 40, 1e-9);
    // 40 points in the window are only 20 in a view drawn at twice its size.
    EXPECT_NEAR(pan->translation(view.get()).y, 20, 1e-9);
    // This sets a new zero in the middle of the gesture without ending it; the cancel below still
    // reaches the action.
    pan->setTranslation({0, 0}, view.get());
    EXPECT_NEAR(pan->translation(view.get()).y, 0, 1e-9);
    cancel({100, 140});
    EXPECT_EQ(log.states.back(), "cancelled");

    // Lifting before the minimum distance fails without any action.
    log.states.clear();
    down({100, 100});
    up({103, 100});
    EXPECT_TRUE(log.states.empty());
}

TEST_F(Gestures, VelocityFadesWhenTheFingerStopsBeforeLifting) {
    auto pan = std::make_shared<PanGestureRecognizer>();
    view->addGestureRecognizer(pan);
    down({100, 100});
    drag({100, 100}, {200, 100}, 5, 0.1);
    // Velocity covers recent movement only: after half a second of rest nothing is left of the
    // drag's 1000 points per second.
    loop().advance(0.5);
    up({200, 100});
    EXPECT_NEAR(pan->velocity(nullptr).x, 0, 1e-9);
}

TEST_F(Gestures, LongPressBeginsAfterHalfASecondOfStillness) {
    auto press = std::make_shared<LongPressGestureRecognizer>(log.action());
    view->addGestureRecognizer(press);
    EXPECT_DOUBLE_EQ(press->minimumPressDuration, 0.5);
    down({100, 100});
    loop().advance(0.49);
    EXPECT_EQ(press->state(), GestureState::possible);
    // 0.49 + 0.02 = 0.51, just past the limit of 0.5.
    loop().advance(0.02);
    EXPECT_EQ(log.states, (std::vector<std::string>{"began"}));
    move({150, 150});  // moving after it began is fine
    up({150, 150});
    EXPECT_EQ(log.states, (std::vector<std::string>{"began", "changed", "ended"}));

    // Too much movement before it begins makes it fail; so does lifting early.
    log.states.clear();
    down({100, 100});
    move({100, 100 + press->allowableMovement + 1});
    // Waiting beyond the limit shows that a failed press does not begin late. The wait after the
    // early lift below does the same.
    loop().advance(1);
    up({100, 111});
    down({100, 100});
    loop().advance(0.3);
    up({100, 100});
    loop().advance(1);
    EXPECT_TRUE(log.states.empty());
}

TEST_F(Gestures, CancellingARecognizerFromOutside) {
    auto pan = std::make_shared<PanGestureRecognizer>(log.action());
    view->addGestureRecognizer(pan);
    down({100, 100});
    drag({100, 100}, {100, 150}, 2, 0.05);
    // Disabling a recognizer that has begun runs its action once more, with cancelled.
    pan->setEnabled(false);
    EXPECT_EQ(log.states.back(), "cancelled");
    pan->setEnabled(true);
    move({100, 200});  // the rest of this touch is not the pan's any more
    up({100, 200});
    EXPECT_EQ(log.states.back(), "cancelled");
    EXPECT_EQ(pan->state(), GestureState::possible);

    log.states.clear();
    down({100, 100});
    drag({100, 100}, {100, 150}, 2, 0.05);
    // Setting the state from outside runs the action as well, and lifting the finger afterwards
    // adds no "ended".
    pan->setState(GestureState::cancelled);
    up({100, 150});
    EXPECT_EQ(log.states, (std::vector<std::string>{"began", "changed", "cancelled"}));

    // A long press cancelled by its action when it begins.
    auto press = std::make_shared<LongPressGestureRecognizer>();
    std::vector<std::string> pressStates;
    press->addTarget([&](GestureRecognizer& g) {
        // The state is recorded before cancel() because cancelling runs this same action again;
        // the other way round "cancelled" could come first in the list.
        pressStates.push_back(gestureStateName(g.state()));
        if (g.state() == GestureState::began) g.cancel();
    });
    // The pan is taken off so that only the long press answers the next touch.
    view->removeGestureRecognizer(pan.get());
    view->addGestureRecognizer(press);
    down({10, 10});
    loop().advance(0.6);
    up({10, 10});
    EXPECT_EQ(pressStates, (std::vector<std::string>{"began", "cancelled"}));
}

struct AllowSimultaneous : GestureRecognizerDelegate {
    bool allow = true;
    int asked = 0;
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&,
                                                        GestureRecognizer&) override {
        ++asked;
        return allow;
    }
};

TEST_F(Gestures, SimultaneousRecognitionFollowsTheDelegate) {
    auto pan = std::make_shared<PanGestureRecognizer>();
    auto press = std::make_shared<LongPressGestureRecognizer>();
    StateLog panLog, pressLog;
    pan->addTarget(panLog.action());
    press->addTarget(pressLog.action());
    view->addGestureRecognizer(pan);
    view->addGestureRecognizer(press);

    // Without a delegate the long press, beginning first, keeps the pan from beginning.
    down({100, 100});
    loop().advance(0.6);
    // The drag is long enough for a pan to begin by itself, as the tests above show, so its empty
    // log comes from the long press alone.
    drag({100, 100}, {100, 200}, 4, 0.1);
    up({100, 200});
    EXPECT_EQ(pressLog.states.front(), "began");
    EXPECT_TRUE(panLog.states.empty());

    // With a delegate allowing it, both run.
    auto delegate = std::make_shared<AllowSimultaneous>();
    // Only the pan gets a delegate: consent from one side is enough for both to run.
    pan->delegate = delegate;
    panLog.states.clear();
    pressLog.states.clear();
    down({100, 100});
    loop().advance(0.6);
    drag({100, 100}, {100, 200}, 4, 0.1);
    up({100, 200});
    EXPECT_EQ(pressLog.states.front(), "began");
    EXPECT_EQ(panLog.states.front(), "began");
    EXPECT_EQ(panLog.states.back(), "ended");
    // This shows that the delegate's answer was really asked for; how many times is left open.
    EXPECT_GT(delegate->asked, 0);
}

struct RefuseToBegin : GestureRecognizerDelegate {
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};

TEST_F(Gestures, ShouldBeginAndCancelsTouchesInView) {
    auto tap = std::make_shared<TapGestureRecognizer>(log.action());
    auto refuse = std::make_shared<RefuseToBegin>();
    tap->delegate = refuse;
    view->addGestureRecognizer(tap);
    // this-> is needed because the local variable tap hides the fixture's method of that name.
    this->tap({10, 10});
    EXPECT_TRUE(log.states.empty());
    // A recognizer that may not begin does not cancel the view's touch, so the log ends in "e".
    EXPECT_EQ(view->log, "be");  // the view kept its touch

    tap->delegate.reset();
    // With this off, the tap is recognized and the view still gets its normal end.
    tap->cancelsTouchesInView = false;
    view->log.clear();
    this->tap({10, 10});
    EXPECT_EQ(log.states, (std::vector<std::string>{"ended"}));
    EXPECT_EQ(view->log, "be");
}

TEST_F(Gestures, DeeperRecognizerWinsOverAnAncestorOfTheSameKind) {
    auto child = std::make_shared<View>(Rect(0, 0, 100, 100));
    view->addSubview(child);
    StateLog childLog;
    auto childTap = std::make_shared<TapGestureRecognizer>(childLog.action());
    auto parentTap = std::make_shared<TapGestureRecognizer>(log.action());
    child->addGestureRecognizer(childTap);
    view->addGestureRecognizer(parentTap);
    // (50, 50) lies in both views and would suit both recognizers, but only the child's fires.
    // (200, 200) below lies outside the child, so there the parent's does.
    tap({50, 50});
    EXPECT_EQ(childLog.states, (std::vector<std::string>{"ended"}));
    EXPECT_TRUE(log.states.empty());
    tap({200, 200});
    EXPECT_EQ(log.states, (std::vector<std::string>{"ended"}));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The main screen's arrangement: tap, pan and long press on the main view, none cancelling
// touches in views, and a keypad key below.
class MainScreenGestures : public test::WindowTest {
protected:
    // Members are initialised in the order they are written and before SetUp() runs, so mainView
    // must stay above keypad, which is added to it.
    std::shared_ptr<View> mainView = addView(Rect(0, 0, 390, 844));
    std::shared_ptr<View> keypad = addView(Rect(0, 420, 390, 380), mainView.get());
    std::shared_ptr<Control> key = std::make_shared<Control>();
    std::shared_ptr<PanGestureRecognizer> pan = std::make_shared<PanGestureRecognizer>();
    std::vector<std::string> events;

    void SetUp() override {
        // In the window the key covers x from 0 to 97 and y from 420 to 496.
        key->setFrame(Rect(0, 0, 97, 76));
        keypad->addSubview(key);
        key->addAction(ControlEvent::touchUpInside,
                       [this](Control&, const Touch*) { events.push_back("key"); });
        // Otherwise the key would lose its touch as soon as the pan began and would not send
        // touchUpInside.
        pan->cancelsTouchesInView = false;
        pan->addTarget([this](GestureRecognizer& g) {
            // The point is taken in the keypad's coordinates, as pointInside() compares it with
            // the keypad's own bounds.
            Point p = g.location(keypad.get());
            if (g.state() == GestureState::began) {
                if (keypad->pointInside(p)) {
                    // cancel() runs this action again with cancelled, which goes to the last
                    // branch and records "panEnded:cancelled". The return then keeps "panBegan"
                    // out of the list.
                    g.cancel();
                    return;
                }
                // This comes after the check above, so the keypad is turned off only by a pan that
                // goes on. The last branch has to turn it on again.
                keypad->setUserInteractionEnabled(false);
                events.push_back("panBegan");
            } else if (g.state() == GestureState::changed) {
                events.push_back("panChanged");
            } else {
                // Both ended and cancelled arrive here, so the keypad also comes back after an
                // interrupted pan. After the cancel above it was still on and nothing changes.
                keypad->setUserInteractionEnabled(true);
                events.push_back(std::string("panEnded:") + gestureStateName(g.state()));
            }
        });
        mainView->addGestureRecognizer(pan);
    }
};

TEST_F(MainScreenGestures, ADragStartingOnAKeyLeavesTheKeyItsTouch) {
    // (40, 450) is on the key and so is the end of the drag at (60, 460), so the release counts as
    // inside.
    down({40, 450});
    drag({40, 450}, {60, 460}, 2, 0.05);
    up({60, 460});
    // The pan began on the keypad and was cancelled at once; the key was released inside.
    EXPECT_EQ(events, (std::vector<std::string>{"panEnded:cancelled", "key"}));
}

TEST_F(MainScreenGestures, ADragOnTheStageTurnsOffTheKeypadUntilItEnds) {
    down({200, 200});
    // There are two steps: the one to y = 250 begins the pan and the one to y = 300 changes it.
    drag({200, 200}, {200, 300}, 2, 0.05);
    EXPECT_FALSE(keypad->isUserInteractionEnabled());
    up({200, 300});
    EXPECT_TRUE(keypad->isUserInteractionEnabled());
    EXPECT_EQ(events, (std::vector<std::string>{"panBegan", "panChanged", "panEnded:ended"}));
}

}  // namespace
}  // namespace ui
