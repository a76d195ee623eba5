// The four application states against a fake System on the virtual clock: what each asks of the
// controller, when, and which state follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/display/PrimaryView.h"
#include "app/shell/DefaultState.h"
#include "app/shell/FirstRunState.h"
#include "app/shell/LaunchState.h"
#include "app/shell/SwapThemeState.h"
#include "app/shell/Tutorial.h"
#include "keystone/AppRating.h"
#include "platform/core/FeedbackDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "tests/app/display/DisplayTestSupport.h"
#include "tests/app/shell/FakeSystem.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace calc {
namespace {

using test::FakeSystem;
using test::Journal;

// Members are destroyed in reverse order of declaration, so the fixture lets go of the system and
// its states before the run loop, stores and feedback device they may use. Keep the system last
// when adding members.
class States : public ::testing::Test {
protected:
    States() {
        // Below the sixth session, so tests that don't raise the count get no notification offer.
        record_->sessionCount = 1;
        keystone::AppRating::cancelRatingCheck();
    }
    // The rating check is held statically and outlives a test. It is cancelled before and after
    // each one so that a pending check cannot leak into the next.
    ~States() override { keystone::AppRating::cancelRatingCheck(); }

    core::RunLoop& loop() { return runLoop_.loop(); }
    Journal& journal() { return *system_->journal; }
    // The journal without the queries states make on the way.
    Journal actions() const {
        // Use this to compare what a state did, and journal() where even a query would be wrong.
        Journal out;
        for (const auto& entry : *system_->journal) {
            if (entry != "primaryView" && entry != "tutorial" && entry != "hostViewController")
                out.push_back(entry);
        }
        return out;
    }
    template <typename T>
    bool isCurrent() const {
        // The cast also gives null when there is no current state, so that case reads as false.
        return std::dynamic_pointer_cast<T>(system_->machine.current()) != nullptr;
    }
    // Enters the state, then drops what entering wrote. Work that the state scheduled while
    // entering stays pending on the run loop and shows up in later entries.
    void start(std::shared_ptr<State> state) {
        system_->applyTransition(StateTransition{std::move(state)});
        system_->journal->clear();
    }
    std::vector<std::string> stateLog() const {
        return logs_.messages("state", core::LogLevel::notice);
    }

    core::ScopedRunLoop runLoop_;
    test::MemoryStores stores_;
    core::LogCapture logs_;
    std::shared_ptr<core::RecordingFeedbackDevice> haptics_ =
        std::make_shared<core::RecordingFeedbackDevice>();
    // Initialised from haptics_, so it must be declared after it. The fixture keeps its own
    // pointer to read the recorded events.
    core::ScopedFeedbackDevice scopedHaptics_{haptics_};
    std::shared_ptr<PersistentState> record_ = std::make_shared<PersistentState>();
    std::shared_ptr<FakeSystem> system_ = std::make_shared<FakeSystem>();
};

// The handover happens within the theme delivery itself, while the keypad follows 0.2 seconds
// later: still absent at 0.19, shown once at 0.2.
TEST_F(States, LaunchFadesInThenHandsOverAndBringsTheKeypadLater) {
    start(std::make_shared<LaunchState>(record_));
    system_->machine.deliverThemeLoaded();

    EXPECT_TRUE(isCurrent<DefaultState>());
    EXPECT_EQ(actions(), (Journal{"animateInPrimaryView intro 0.5", "removeLaunchView"}));
    // The next state must carry on with the same record object, not a copy.
    auto next = std::dynamic_pointer_cast<DefaultState>(system_->machine.current());
    EXPECT_EQ(next->persistentState, record_);

    loop().advance(0.19);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "showKeypadAndMenu"), 0);
    loop().advance(0.01);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "showKeypadAndMenu"), 1);
    // The log capture is not emptied by start(), so the list begins with the launch state being
    // entered.
    EXPECT_EQ(stateLog(),
              (std::vector<std::string>{"Entering LaunchState", "Exiting LaunchState",
                                        "DefaultState::Entering", "checking for notifications"}));
}

// Taps, drags and long presses mean nothing outside normal use.
TEST_F(States, GesturesOutsideNormalUseDoNothing) {
    // The recognizers are fresh and attached to no view, which is enough because these states must
    // not look at them.
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    const std::vector<std::shared_ptr<State>> states = {
        std::make_shared<LaunchState>(record_),
        std::make_shared<FirstRunState>(std::weak_ptr<ui::ViewController>(), nullptr, record_),
        std::make_shared<SwapThemeState>("opal", record_)};
    // One system serves all three states, so each round also exits the state of the round before.
    // start() clears the journal after that exit.
    for (const auto& state : states) {
        start(state);
        system_->machine.deliverTapped(*tap);
        system_->machine.deliverPanBegan(*pan);
        system_->machine.deliverPanChanged(*pan);
        system_->machine.deliverPanEnded(*pan);
        system_->machine.deliverLongPressed(*press);
        system_->machine.deliverKeyPressed();
        system_->machine.deliverEqualsPressed();
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty journal. The raw journal is used, so not even a query is allowed.
        EXPECT_TRUE(journal().empty()) << journal().front();
        EXPECT_EQ(system_->machine.current(), state);
    }
}

TEST_F(States, FirstRunTypesTheDemoBehindAHiddenReadout) {
    auto state =
        std::make_shared<FirstRunState>(std::weak_ptr<ui::ViewController>(), nullptr, record_);
    start(state);
    system_->machine.deliverThemeLoaded();
    // The sequence is looked at only after the theme has loaded. An assertion is used because the
    // lines below dereference it.
    ASSERT_NE(state->launchSequence(), nullptr);
    EXPECT_EQ(actions(), (Journal{"removeLaunchView"}));
    journal().clear();

    // The intro's text appears.
    ASSERT_TRUE(state->launchSequence()->onFadeInPrimary);
    // The test calls the callback by hand instead of playing the sequence, so the result does not
    // depend on the intro's timing.
    state->launchSequence()->onFadeInPrimary();
    // The five digits are typed before the readout is hidden, and all of it happens within the
    // callback.
    EXPECT_EQ(actions(), (Journal{"animateInPrimaryView firstRunSpinInfinite 4", "enterDigit 1",
                                  "enterDigit 2", "enterDigit 3", "enterDigit 4", "enterDigit 5",
                                  "hideReadout"}));
}

// The five demo digits go at 0.5, 1.0, 1.5, 2.0 and 2.5 seconds after the sequence ends. The fifth
// deletion also finishes the first run.
TEST_F(States, FirstRunDeletesTheDemoHalfASecondApartThenHandsOver) {
    auto state =
        std::make_shared<FirstRunState>(std::weak_ptr<ui::ViewController>(), nullptr, record_);
    start(state);
    system_->machine.deliverThemeLoaded();
    journal().clear();
    ASSERT_TRUE(state->launchSequence()->onEndSequence);
    state->launchSequence()->onEndSequence();
    EXPECT_EQ(actions(), (Journal{"playThemeAnimation firstRunComplete"}));

    // Covers the first four deletions. Each step stops 0.01 seconds short to show that nothing
    // comes early, then completes the half second.
    for (int step = 1; step <= 4; ++step) {
        journal().clear();
        loop().advance(0.49);
        EXPECT_TRUE(actions().empty()) << "step " << step;
        loop().advance(0.01);
        EXPECT_EQ(actions(), (Journal{"deleteLast", "playNumberSound"})) << "step " << step;
        EXPECT_TRUE(isCurrent<FirstRunState>());
    }
    journal().clear();
    loop().advance(0.5);
    // The last deletion, the closing sound, the readout and keypad, and the change of state all
    // fall in the same step.
    EXPECT_EQ(actions(), (Journal{"deleteLast", "playNumberSound", "playThemeAnimation equals",
                                  "playEqualsSound", "showReadout", "showKeypadAndMenu"}));
    EXPECT_TRUE(isCurrent<DefaultState>());
    // One impact per deletion. The recorded events are not cleared between steps, so this counts
    // all five.
    EXPECT_EQ(std::count(haptics_->events.begin(), haptics_->events.end(), "impact.medium"), 5);

    // Nothing more is deleted afterwards.
    journal().clear();
    // Long enough for ten more half-second steps, had the deletions kept repeating.
    loop().advance(5);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "deleteLast"), 0);
}

TEST_F(States, SwapThemeHidesClearsLoadsAndComesBack) {
    start(std::make_shared<DefaultState>(record_));
    // Applied directly instead of through start(), which would clear the very entries that
    // entering is expected to write.
    system_->applyTransition(StateTransition{std::make_shared<SwapThemeState>("opal", record_)});
    EXPECT_EQ(actions(), (Journal{"hideKeypadAndMenu", "animateOutPrimaryView"}));

    journal().clear();
    // The calculator is cleared and the theme requested only half a second after the old view
    // began to animate out.
    loop().advance(0.5);
    EXPECT_EQ(actions(), (Journal{"clearCalculator", "applyTheme opal"}));

    journal().clear();
    // The fake system does not load a theme, so the test reports the load itself. The way back
    // starts 0.5 seconds after that report, not at once.
    system_->machine.deliverThemeLoaded();
    EXPECT_TRUE(actions().empty());
    loop().advance(0.49);
    EXPECT_TRUE(isCurrent<SwapThemeState>());
    loop().advance(0.01);
    EXPECT_EQ(actions(), (Journal{"animateInPrimaryView intro 0.8", "showKeypadAndMenu"}));
    EXPECT_TRUE(isCurrent<DefaultState>());
    // One default state only: the load is told once.
    loop().advance(1);
    const auto log = stateLog();
    // One entry from the start of the test and one from coming back. A third would mean the return
    // ran twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "DefaultState::Entering"), 2);
}

// A session count and tutorial status, with whether the notification is expected.
struct NoticeCase {
    std::int64_t sessions;
    bool tutorialRunning;
    bool offered;
};

class DefaultStateNotices : public States, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(DefaultStateNotices, OfferedFromTheSixthSessionWhenTheTutorialIsDone) {
    const NoticeCase& c = GetParam();
    record_->sessionCount = c.sessions;
    // A default TutorialState has no edited number yet, so this tutorial still counts as running.
    // In the other cases the system's answer is left as it was.
    if (c.tutorialRunning) system_->tutorialAnswer = Tutorial::make(TutorialState{});
    start(std::make_shared<DefaultState>(record_));
    // Entered again, so the check runs with the journal empty.
    auto state = std::make_shared<DefaultState>(record_);
    // The first default state is exited here before its check is due. Only the second may offer,
    // which is why exactly one notification is expected later.
    system_->applyTransition(StateTransition{state});

    // The check is due 1.1 seconds after entry: nothing at 1.09, the offer at 1.1.
    loop().advance(1.09);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "showNotification lumio-app"), 0);
    loop().advance(0.01);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "showNotification lumio-app"),
              c.offered ? 1 : 0);

    // And again on each return to the foreground.
    journal().clear();
    // Returning to the foreground starts a new wait of the same length without entering the state
    // again.
    system_->machine.deliverWillEnterForeground();
    loop().advance(1.1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "showNotification lumio-app"),
              c.offered ? 1 : 0);
}

// Five sessions is just below the threshold and six just reaches it. Six with a running tutorial
// shows that the count alone is not enough, and forty that the offer does not stop after the
// sixth.
INSTANTIATE_TEST_SUITE_P(Sessions, DefaultStateNotices,
                         ::testing::Values(NoticeCase{5, false, false}, NoticeCase{6, false, true},
                                           NoticeCase{6, true, false},
                                           NoticeCase{40, false, true}));

TEST_F(States, DefaultStateExitedBeforeTheCheckOffersNothing) {
    // A count that would earn an offer, so silence can only come from leaving the states.
    record_->sessionCount = 6;
    start(std::make_shared<DefaultState>(record_));
    system_->applyTransition(StateTransition{std::make_shared<DefaultState>(record_)});
    system_->applyTransition(StateTransition{std::make_shared<LaunchState>(record_)});
    loop().advance(2);
    // Both default states were left before their checks came due.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "showNotification lumio-app"), 0);
}

TEST_F(States, DefaultStateAsksForAReviewAndExitCancelsIt) {
    record_->sessionCount = 3;
    // Kept by the test so that hasExited can be read after the machine has moved on.
    auto state = std::make_shared<DefaultState>(record_);
    start(state);
    EXPECT_TRUE(keystone::AppRating::isRatingCheckPending());
    system_->applyTransition(StateTransition{std::make_shared<LaunchState>(record_)});
    EXPECT_FALSE(keystone::AppRating::isRatingCheckPending());
    EXPECT_TRUE(state->hasExited);
}

// The system has no primary view to give here, so a drag must find nothing to rotate. Queries for
// the view are allowed, hence actions() and not the raw journal.
TEST_F(States, DefaultStateWithoutAPrimaryViewIgnoresGestures) {
    auto state = std::make_shared<DefaultState>(record_);
    start(state);
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    system_->machine.deliverPanBegan(*pan);
    system_->machine.deliverPanEnded(*pan);
    system_->machine.deliverLongPressed(*std::make_shared<ui::LongPressGestureRecognizer>());
    EXPECT_TRUE(actions().empty());
    EXPECT_EQ(state->cameraController.rotatingContent, nullptr);
}

// A drag tilts the stage of the primary view and springs back at the end, and when the state is
// left in the middle of a drag.
TEST_F(States, DefaultStateTiltsTheStageWhileDragging) {
    test::ScopedModelCache models;
    Calculator calculator;
    auto primary = PrimaryView::make(calculator, 0.43f, {});
    primary->setFrame(ui::Rect(0, 0, 390, 844));
    primary->loadTheme(test::makeTestTheme(), [](std::optional<PrimaryView::Errors>) {});
    // Gives the theme load time on the run loop. The next check stops the test if there is still
    // no content to rotate.
    loop().advance(0.1);
    ASSERT_NE(primary->rotatingContent(), nullptr);
    system_->primaryViewAnswer = primary;

    auto state = std::make_shared<DefaultState>(record_);
    start(state);
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    system_->machine.deliverPanBegan(*pan);
    // The drag works on the view's own content node, picked up when the drag begins.
    EXPECT_EQ(state->cameraController.rotatingContent, primary->rotatingContent());
    EXPECT_EQ(actions(), (Journal{"showMenuButton"}));

    // A drag of 1000 points, far wider than the 390 point view, turns the content 15 degrees
    // around y. There is no vertical movement, so x stays at zero.
    pan->setTranslation({1000, 0}, primary.get());
    system_->machine.deliverPanChanged(*pan);
    const glm::vec3 angles = primary->rotatingContent()->eulerAngles();
    EXPECT_NEAR(glm::degrees(angles.y), 15.0, 1e-3);
    EXPECT_NEAR(glm::degrees(angles.x), 0.0, 1e-3);

    // Leaving normal use mid-drag springs back to where the drag began.
    system_->applyTransition(StateTransition{std::make_shared<SwapThemeState>("opal", record_)});
    const glm::quat back = primary->rotatingContent()->orientation();
    // A w of 1 means no rotation. Left at 15 degrees it would be cos(7.5°), about 0.991, well
    // outside the tolerance. The orientation is thus already back while the animation key shows
    // that the spring is still attached.
    EXPECT_NEAR(back.w, 1.0f, 1e-5f);
    EXPECT_FALSE(primary->rotatingContent()->animationKeys().empty());
}

}  // namespace
}  // namespace calc
