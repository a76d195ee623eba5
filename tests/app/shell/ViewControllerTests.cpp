// The main controller as the root of a window on the virtual clock: start-up in both kinds of
// launch, keys from the keypad and the keyboard with their sounds and refusals, gestures and
// their keypad exclusions, returning to the foreground and switching themes. Themes are the
// small test themes built in code; pictures and sounds come from the app's bundle.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/keypad/ReadoutView.h"
#include "app/shell/DefaultState.h"
#include "app/shell/FirstRunState.h"
#include "app/shell/LaunchState.h"
#include "app/shell/StateDump.h"
#include "app/shell/SwapThemeState.h"
#include "app/shell/TutorialMessage.h"
#include "app/shell/ViewController.h"
#include "keystone/AppRating.h"
#include "keystone/NotificationViewController.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/FeedbackDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"
#include "tests/app/display/DisplayTestSupport.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/shell/SoundsTestSupport.h"

namespace calc {
namespace {

// Runs a real ViewController in a window and checks what a user would notice. The Controllers
// fixture puts in-memory stores, recording sound and haptic devices and a log capture in place
// before the window and controller exist. A test stores a JSON record, makes the controller, hands
// it to the window, then sends touches, key presses or direct key inputs. Time moves when the test
// advances the run loop, so an animation or timer has to be settled before its end state can be
// checked. Results are read back from the tape, the names of played sound groups, the stored
// record and the log.
constexpr const char* kReturningRecord =
    R"({"currentThemeId":"tuffet","isFirstRun":false,"playSoundAndMusic":true,)"
    R"("sessionCount":4,"tutorial":{"hasEditedNumber":true}})";

// Differs from the returning record in the session count and in hasEditedNumber being false. That
// flag is what leaves the controller with a tutorial after launch; with it true, tutorial() is
// null.
constexpr const char* kTutorialRecord =
    R"({"currentThemeId":"tuffet","isFirstRun":false,"playSoundAndMusic":true,)"
    R"("sessionCount":1,"tutorial":{"hasEditedNumber":false}})";

// A test theme with a sound node and an idle event (the stage's number container bounces).
ThemePtr loadTestTheme(std::string_view themeId) {
    // The theme takes the id it was asked for, which lets tests tell from
    // currentTheme()->info().id which theme ended up on screen.
    ThemePtr base = test::makeTestTheme(test::TestThemeOptions().named(std::string(themeId)));
    // The node goes into the base theme's own scene graph. The theme returned below is built on
    // the same mainScene, so it carries the node too.
    base->mainScene()->rootNode()->addChildNode(scene::Node::make("audioNode"));
    // The configuration is edited as a copy and handed to a new Theme at the end, together with
    // the unchanged parts of the base.
    AnimationConfig config = base->animationConfig();
    AnimationAction bounce;
    bounce.animationNode = "Bounce";
    bounce.targetNode = "numberContainer";
    config.animations.idle = AnimationEvent{{bounce}};
    std::vector<AnimationScene> scenes;
    // Paths and scenes are two parallel lists, so entry i of one belongs to entry i of the other
    // and they are paired again here.
    for (std::size_t i = 0; i < base->animationScenes().size(); ++i)
        scenes.push_back({base->animationScenePaths()[i], base->animationScenes()[i]});
    return std::make_shared<const Theme>(base->info(), base->mainScene(), base->numberScene(),
                                         std::move(scenes), config, base->colors());
}

// Looks for the idle event's run on the number container, the node that loadTestTheme names as the
// target of its bounce. The answer holds for the moment of the call, so a test has to settle the
// time first.
bool hasIdled(const PrimaryView& primary) {
    const auto keys = primary.numberContainer()->animationKeys();
    return std::find(keys.begin(), keys.end(), "idle-0") != keys.end();
}

// Fixture with one controller per test. Its members are built in the order they are declared and
// destroyed in reverse, so the order at the end of the class is part of how it works.
class Controllers : public ::testing::Test {
protected:
    // The body of a destructor runs before the members go away, so the rating check is cancelled
    // while the run loop and the stores still exist.
    ~Controllers() override { keystone::AppRating::cancelRatingCheck(); }

    core::RunLoop& loop() { return runLoop_.loop(); }

    // Starts the app on the stored record (none: a first launch) and lets it settle.
    void launch(const char* record = nullptr, double seconds = 1) {
        // The record must be in the store before the controller is made and shown. With a null
        // record the store is left untouched, and that is what makes a launch the first one.
        if (record) stores_.storeDocument(record);
        controller_ = ViewController::make(loadTestTheme);
        // The hook is set before the window takes the controller, so a sound played during the
        // launch itself would be recorded as well.
        controller_->onSoundPlayed = [this](const PlayerGroup& group) {
            played_.push_back(group.name);
        };
        window_->setRootViewController(controller_);
        settle(seconds);
    }
    void step() {
        // Timers and animations move on by one sixtieth of a second first, then the window
        // prepares a frame from the result.
        loop().advance(1.0 / 60);
        window_->prepareFrame();
    }
    void settle(double seconds) {
        // Time passes in whole frames: settle(0.1) takes about six steps, and rounding in the
        // running sum can add one more. Checks that depend on timing therefore keep a margin of
        // several frames.
        for (double t = 0; t < seconds; t += 1.0 / 60)
            step();
    }
    template <typename T>
    bool isCurrent() const {
        // The cast also succeeds for a state derived from T, and gives false when the controller
        // has no state.
        return std::dynamic_pointer_cast<T>(controller_->state()) != nullptr;
    }
    // Empty both when nothing is stored and when the stored text does not decode. Tests that use
    // the result with an arrow rely on a readable record being there.
    std::optional<PersistentState> stored() const {
        auto text = stores_.storedDocument();
        if (!text) return std::nullopt;
        auto decoded = PersistentState::decode(*text);
        if (!decoded) return std::nullopt;
        return std::move(decoded).value();
    }
    std::shared_ptr<ButtonView> button(std::optional<int> digit, std::optional<Operator> op,
                                       std::optional<KeypadAction> action = std::nullopt) const {
        // All three properties must match, the empty ones included. Asking for digit 1 with no
        // operator and no action therefore cannot return a key that carries one of those.
        for (const auto& b : controller_->keypad()->buttons()) {
            if (b->digit() == digit && b->op() == op && b->action() == action) return b;
        }
        // The failure is recorded but the test goes on, so the caller receives null and has to
        // cope with it, as tapKey does.
        ADD_FAILURE() << "no such key";
        return nullptr;
    }
    static ui::Point centerOf(const ui::View& view) {
        // Converting to a null view gives window coordinates, which is what sendTouch is given as
        // the touch position.
        return view.convert(view.bounds().center(), nullptr);
    }
    void tap(ui::Point p) {
        window_->sendTouch(1, ui::TouchPhase::began, p);
        // The finger stays down for 0.05 seconds of virtual time. After it lifts, another 0.1
        // seconds let the key's effects run before the caller checks them.
        loop().advance(0.05);
        window_->sendTouch(1, ui::TouchPhase::ended, p);
        settle(0.1);
    }
    void tapKey(const std::shared_ptr<ButtonView>& key) {
        // A fatal assertion inside a helper leaves the helper, not the test. A missing key is
        // reported and the tap skipped, while the test carries on.
        ASSERT_NE(key, nullptr);
        tap(centerOf(*key));
    }
    ui::Press press(std::uint32_t usage, std::string characters, std::uint64_t modifiers = 0) {
        ui::Press p;
        p.key.usageCode = usage;
        p.key.characters = std::move(characters);
        p.key.modifierFlags = modifiers;
        return p;
    }
    // Drops the names that end in "Down" and keeps the rest in the order played. Names such as
    // "shake" and "numberEdit" pass through too, so the result is not limited to key releases.
    std::vector<std::string> upSounds() const {
        std::vector<std::string> out;
        for (const auto& name : played_) {
            if (!name.ends_with("Down")) out.push_back(name);
        }
        return out;
    }
    // The tape as a JSON array of strings, for example "12", "+", "3", "=", so a whole expression
    // can be compared at once.
    nlohmann::json readout() const {
        return readoutItems(controller_->primaryView()->readout().get());
    }

    // The scoped replacements stand before the window and the controller. They are in force when
    // those two are created and are taken away after both have been destroyed.
    test::ScopedSoundSwitch soundSwitch_;
    core::ScopedRunLoop runLoop_;
    test::MemoryStores stores_;
    test::ScopedModelCache models_;
    core::LogCapture logs_;
    std::shared_ptr<core::RecordingFeedbackDevice> haptics_ =
        std::make_shared<core::RecordingFeedbackDevice>();
    core::ScopedFeedbackDevice scopedHaptics_{haptics_};
    std::shared_ptr<audio::RecordingAudioDevice> audioDevice_ =
        std::make_shared<audio::RecordingAudioDevice>();
    audio::ScopedAudioDevice scopedAudioDevice_{audioDevice_};
    // Created once the recording device is in place and made the current session by the next
    // member, so both lines must stay below the device.
    std::shared_ptr<audio::AudioSession> session_ = std::make_shared<audio::AudioSession>();
    audio::ScopedAudioSession scopedSession_{session_};
    // The size is in points: 390 wide and 844 high. Touch positions and the expected keypad frame
    // in the tests are worked out from these numbers.
    std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Size{390, 844}, 2);
    std::shared_ptr<ViewController> controller_;
    std::vector<std::string> played_;
};

TEST_F(Controllers, FirstLaunchStartsTheIntroAndRemembersItHasRun) {
    launch();
    EXPECT_TRUE(isCurrent<FirstRunState>());
    auto record = stored();
    ASSERT_TRUE(record);
    // The flag is already saved as false while FirstRunState is still current, so it does not wait
    // for the intro to end.
    EXPECT_FALSE(record->isFirstRun);
    EXPECT_EQ(record->sessionCount, 1);
    EXPECT_EQ(record->currentThemeId, "graphite");
    EXPECT_EQ(controller_->launchView(), nullptr);
    EXPECT_NE(controller_->presentedViewController(), nullptr);
    EXPECT_TRUE(logs_.contains("state", core::LogLevel::notice, "isFirstRun called: true"));
    EXPECT_TRUE(logs_.contains("state", core::LogLevel::notice, "setting isFirstRun: false"));
    // The keypad waits for the intro.
    EXPECT_EQ(controller_->keypad()->alpha(), 0);
    EXPECT_FALSE(controller_->isKeypadReady());
}

TEST_F(Controllers, LaterLaunchFadesInAndBringsTheKeypad) {
    // This launch is written out instead of calling launch(), because the ready callback has to be
    // attached between making the controller and giving it to the window.
    bool ready = false;
    stores_.storeDocument(kReturningRecord);
    controller_ = ViewController::make(loadTestTheme);
    controller_->onKeypadReady = [&ready] { ready = true; };
    window_->setRootViewController(controller_);
    settle(1);

    EXPECT_TRUE(isCurrent<DefaultState>());
    EXPECT_TRUE(logs_.contains("state", core::LogLevel::notice, "Entering LaunchState"));
    EXPECT_TRUE(
        logs_.contains("general", core::LogLevel::notice, "Theme loaded successfully: tuffet"));
    // The record said 4 sessions and this launch adds one, giving 5.
    EXPECT_EQ(stored()->sessionCount, 5);
    EXPECT_EQ(controller_->launchView(), nullptr);
    EXPECT_EQ(controller_->primaryView()->alpha(), 1);
    EXPECT_EQ(controller_->keypad()->alpha(), 1);
    EXPECT_TRUE(controller_->keypad()->transform().isIdentity());
    EXPECT_TRUE(ready);
    EXPECT_TRUE(controller_->addedGestures());
    // The returning record says a number has been edited before, so no tutorial is kept.
    EXPECT_EQ(controller_->tutorial(), nullptr);
    ASSERT_NE(controller_->menuButton(), nullptr);
    ASSERT_FALSE(controller_->navigationItem().rightBarButtonItems().empty());
    EXPECT_EQ(controller_->navigationItem().rightBarButtonItems().front()->customView,
              controller_->menuButton());
    // The keypad stands on its padding, 5 % of the screen high.
    const ui::Rect keypad = controller_->keypad()->frame();
    // The bottom edge is at 844 x 0.95 = 801.8 and the height is 844 x 0.45 = 379.8, so the keypad
    // starts at y = 422, halfway down the screen. The gesture tests choose their touch points
    // around that edge.
    EXPECT_NEAR(keypad.maxY(), 844 * 0.95, 1e-6);
    EXPECT_NEAR(keypad.height(), 844 * 0.45, 1e-6);
    EXPECT_TRUE(controller_->prefersStatusBarHidden());
    EXPECT_TRUE(controller_->prefersHomeIndicatorAutoHidden());
}

TEST_F(Controllers, KeypadTapsCalculateWithTheirSounds) {
    launch(kReturningRecord);
    tapKey(button(1, std::nullopt));
    tapKey(button(2, std::nullopt));
    tapKey(button(std::nullopt, Operator::add));
    tapKey(button(3, std::nullopt));
    tapKey(button(std::nullopt, std::nullopt, KeypadAction::equals));
    settle(1);

    // Digits typed in a row join into one tape item, so five taps leave four items, while the
    // sounds below are still counted per tap. The row shows the result, 12 + 3 = 15.
    EXPECT_EQ(readout(), nlohmann::json({"12", "+", "3", "="}));
    EXPECT_EQ(rowText(*controller_->primaryView()), "15");
    EXPECT_EQ(upSounds(),
              (std::vector<std::string>{"numberUp", "numberUp", "opUp", "numberUp", "equalsUp"}));
}

TEST_F(Controllers, HardwareKeysReachTheCalculator) {
    launch(kReturningRecord);
    using ui::hid::kReturn;
    // The return value tells whether the app took the key, so each press is checked on its own
    // before the outcome is.
    EXPECT_TRUE(window_->sendPresses({press(34, "5")}));
    EXPECT_TRUE(window_->sendPresses({press(37, "*", ui::modifier::kShift)}));
    EXPECT_TRUE(window_->sendPresses({press(31, "2")}));
    EXPECT_TRUE(window_->sendPresses({press(34, "%", ui::modifier::kShift)}));
    EXPECT_TRUE(window_->sendPresses({press(kReturn, "\r")}));
    settle(0.5);
    // Percent applies to the 2 and stays a separate tape item: 2 % is 0.02, and 5 x 0.02 = 0.1. It
    // plays the number sound, not the operator sound.
    EXPECT_EQ(readout(), nlohmann::json({"5", "*", "2", "%", "="}));
    EXPECT_EQ(rowText(*controller_->primaryView()), "0.1");
    EXPECT_EQ(upSounds(),
              (std::vector<std::string>{"numberUp", "opUp", "numberUp", "numberUp", "equalsUp"}));

    // A letter is left to the platform and changes nothing.
    EXPECT_FALSE(window_->sendPresses({press(4, "a")}));
    EXPECT_EQ(readout().size(), 5u);
}

TEST_F(Controllers, RefusedKeyShakesTheKeypadWithHapticAndSound) {
    launch(kReturningRecord);
    controller_->handleKey(KeyInput::ofDigit(2));
    controller_->handleKey(KeyInput::ofAction(KeypadAction::equals));
    // The two keys above made sounds of their own. Clearing both records leaves just the refused
    // key in the checks that follow.
    played_.clear();
    haptics_->events.clear();

    // Closing a group right after a result.
    controller_->handleKey(KeyInput::ofAction(KeypadAction::closeGroup));
    EXPECT_EQ(upSounds(), (std::vector<std::string>{"shake"}));
    EXPECT_EQ(haptics_->played(), (std::vector<std::string>{"notification.warning"}));
    // Read straight after the key, without settling, while the shake is still attached to the
    // keypad under the key "position".
    const ui::LayerAnimation* shake = controller_->keypad()->animation("position");
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->repeatCount, 2);
    EXPECT_TRUE(shake->autoreverses);
}

TEST_F(Controllers, SoundSwitchedOffPlaysNothing) {
    launch(R"({"currentThemeId":"tuffet","isFirstRun":false,"playSoundAndMusic":false,)"
           R"("sessionCount":4,"tutorial":{"hasEditedNumber":true}})");
    tapKey(button(7, std::nullopt));
    // This key leaves no item on the tape, yet even its refusal stays silent. The check below
    // looks at the raw list, so sounds ending in "Down" are covered as well.
    controller_->handleKey(KeyInput::ofAction(KeypadAction::closeGroup));
    controller_->handleKey(KeyInput::ofAction(KeypadAction::equals));
    EXPECT_TRUE(played_.empty());
    EXPECT_EQ(readout(), nlohmann::json({"7", "="}));
}

TEST_F(Controllers, DragAboveTheKeypadDisablesItUntilTheEnd) {
    launch(kReturningRecord);
    const auto keypad = controller_->keypad();
    // y = 200 lies well above the keypad's top edge at 422, so this touch belongs to the stage.
    window_->sendTouch(1, ui::TouchPhase::began, {195, 200});
    window_->sendTouch(1, ui::TouchPhase::moved, {215, 200});
    window_->sendTouch(1, ui::TouchPhase::moved, {300, 200});
    // Checked while the finger is still down. The keypad is switched off for the length of the
    // drag and must accept touches again as soon as it ends.
    EXPECT_FALSE(keypad->isUserInteractionEnabled());
    const auto content = controller_->primaryView()->rotatingContent();
    EXPECT_GT(content->eulerAngles().y, 0.0f);
    window_->sendTouch(1, ui::TouchPhase::ended, {300, 200});
    EXPECT_TRUE(keypad->isUserInteractionEnabled());
}

TEST_F(Controllers, DragStartingOnTheKeypadLeavesTheStageAlone) {
    launch(kReturningRecord);
    const auto keypad = controller_->keypad();
    const ui::Point start = centerOf(*button(5, std::nullopt));
    window_->sendTouch(1, ui::TouchPhase::began, start);
    // The drag is as horizontal as the one on the stage, so the place where it starts is what
    // makes the difference. The stage must not turn at all, hence the exact comparison with zero.
    window_->sendTouch(1, ui::TouchPhase::moved, {start.x + 30, start.y});
    window_->sendTouch(1, ui::TouchPhase::moved, {start.x + 60, start.y});
    EXPECT_TRUE(keypad->isUserInteractionEnabled());
    EXPECT_EQ(controller_->primaryView()->rotatingContent()->eulerAngles().y, 0.0f);
    window_->sendTouch(1, ui::TouchPhase::ended, {start.x + 60, start.y});
    EXPECT_TRUE(keypad->isUserInteractionEnabled());
}

TEST_F(Controllers, ReturningToTheForegroundCountsASessionFirst) {
    launch(kReturningRecord);
    // The launch has already logged a session count of its own. Clearing the log leaves what the
    // return to the foreground writes.
    logs_.clear();
    controller_->willEnterForegroundExcludingStartup();
    // The launch raised the stored 4 to 5, and coming back makes it 6.
    EXPECT_EQ(stored()->sessionCount, 6);
    std::vector<std::string> order;
    // Other records are skipped, and the two wanted messages are collected in the order they were
    // logged. Their order shows that the session was counted before the state was told.
    for (const auto& record : logs_.records()) {
        if (record.message == "Incremented session count: 6" ||
            record.message == "DefaultState::willEnterForeground") {
            order.push_back(record.message);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Incremented session count: 6",
                                               "DefaultState::willEnterForeground"}));
}

// A stored theme that is not in the catalogue, or whose files are damaged, must not stop every
// launch: the default theme is shown, the failure logged, and the fallback saved with the next
// change. Ids outside the catalogue never reach the loader (they would name files).
TEST_F(Controllers, StoredThemeThatCannotLoadFallsBackToTheDefault) {
    // One controller after another runs on the same window and stores. Each round writes its own
    // record and clears the log, so a result cannot be left over from the round before.
    for (std::string storedId : {"nosuchtheme", "", "../../x", "tuffet"}) {
        SCOPED_TRACE(storedId);
        std::vector<std::string> asked;
        // The id is pasted into the JSON text without escaping, so an id added to this list must
        // not contain a quote or a backslash.
        stores_.storeDocument(R"({"currentThemeId":")" + storedId +
                              R"(","isFirstRun":false,"playSoundAndMusic":true,)"
                              R"("sessionCount":4,"tutorial":{"hasEditedNumber":true}})");
        logs_.clear();
        // "tuffet" stands for a catalogue theme whose Main.glb is truncated.
        controller_ = ViewController::make([&asked](std::string_view id) -> ThemePtr {
            // Notes each id that reaches the loader, including those it then fails to load. A null
            // return is how a loader reports failure.
            asked.emplace_back(id);
            return id == "tuffet" ? nullptr : loadTestTheme(id);
        });
        window_->setRootViewController(controller_);
        settle(1);

        ASSERT_NE(controller_->currentTheme(), nullptr);
        EXPECT_EQ(controller_->currentTheme()->info().id, "graphite");
        EXPECT_TRUE(isCurrent<DefaultState>());
        EXPECT_EQ(controller_->keypad()->alpha(), 1);
        EXPECT_TRUE(
            logs_.contains("theme", core::LogLevel::error,
                           "Theme " + storedId + " cannot be loaded; showing graphite instead"));
        // An id outside the catalogue leads to a single request, for graphite. The damaged
        // catalogue theme is asked for first and graphite follows after the failure.
        std::vector<std::string> expectedAsks{"graphite"};
        if (storedId == "tuffet") expectedAsks.insert(expectedAsks.begin(), "tuffet");
        EXPECT_EQ(asked, expectedAsks);
        // Kept until the user acts; then the fallback is what is stored.
        EXPECT_EQ(stored()->currentThemeId, storedId);
        // Counting the session changes the stored state, and with that save graphite replaces the
        // id that could not be loaded.
        controller_->willEnterForegroundExcludingStartup();
        EXPECT_EQ(stored()->currentThemeId, "graphite");
    }
}

TEST_F(Controllers, SwitchingThemesSwapsAndReturnsToNormalUse) {
    launch(kReturningRecord);
    // Gives the calculator something to lose: after the switch its current tree must evaluate to
    // 0, not 4.
    controller_->handleKey(KeyInput::ofDigit(4));
    // Holding on to the old view keeps its address in use, so the later comparison cannot be
    // fooled by a new view created at the same place.
    const auto oldPrimary = controller_->primaryView();
    controller_->switchTheme("opal", false);
    EXPECT_TRUE(isCurrent<SwapThemeState>());
    // The switch is sampled at two moments. After 0.45 seconds the keypad has faded out, and by
    // 0.65 seconds the stage has been rebuilt with the new theme.
    settle(0.45);
    EXPECT_EQ(controller_->keypad()->alpha(), 0);
    settle(0.2);
    // Cleared and rebuilt with the new theme.
    EXPECT_NE(controller_->primaryView(), oldPrimary);
    EXPECT_EQ(controller_->currentTheme()->info().id, "opal");
    EXPECT_EQ(stored()->currentThemeId, "opal");
    EXPECT_EQ(controller_->calculator().group().tree->current()->evaluate(), 0);
    settle(1);
    EXPECT_TRUE(isCurrent<DefaultState>());
    EXPECT_EQ(controller_->keypad()->alpha(), 1);
    EXPECT_EQ(controller_->primaryView()->alpha(), 1);
}

TEST_F(Controllers, TutorialAppearsAfterTheFirstResultAndEndsOnAReadoutTap) {
    launch(kTutorialRecord);
    // The tutorial exists from launch on, but its lesson is looked for only after the calculation
    // 1 + 2 has been finished.
    ASSERT_NE(controller_->tutorial(), nullptr);
    controller_->handleKey(KeyInput::ofDigit(1));
    controller_->handleKey(KeyInput::ofOperator(Operator::add));
    controller_->handleKey(KeyInput::ofDigit(2));
    controller_->handleKey(KeyInput::ofAction(KeypadAction::equals));
    settle(1.2);
    auto tutorial = controller_->tutorial();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->currentLesson());
    // A copy of the overlay pointer, because the lesson is gone once the number has been tapped
    // and the end of the test still has to see the overlay leave the view.
    const auto overlay = tutorial->currentLesson()->overlay;
    EXPECT_EQ(overlay->superview(), controller_->view().get());
    EXPECT_EQ(overlay->alpha(), 1);
    auto tape = std::dynamic_pointer_cast<ReadoutView>(controller_->primaryView()->readout());
    ASSERT_NE(tape, nullptr);
    EXPECT_NE(tape->tapCircle(), nullptr);

    // Tapping the first number of the tape edits it and finishes the tutorial.
    played_.clear();
    const auto first = tape->stack()->arrangedSubviews().front();
    tap(centerOf(*first));
    EXPECT_EQ(upSounds(), (std::vector<std::string>{"numberEdit"}));
    EXPECT_FALSE(tutorial->currentLesson());
    EXPECT_EQ(controller_->tutorial(), nullptr);
    EXPECT_TRUE(stored()->tutorial.hasEditedNumber);
    // The lesson ends at the tap, but the overlay is given a second to leave, so its removal is
    // checked after this wait.
    settle(1);
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(Controllers, IdleStagePlaysAfterTwentySecondsWithoutInput) {
    launch(kReturningRecord);
    controller_->handleKey(KeyInput::ofDigit(3));
    settle(19.5);
    EXPECT_FALSE(hasIdled(*controller_->primaryView()));
    // A touch anywhere starts the wait again.
    tap({195, 150});
    settle(19.5);
    EXPECT_FALSE(hasIdled(*controller_->primaryView()));
    settle(1);
    EXPECT_TRUE(hasIdled(*controller_->primaryView()));
}

TEST_F(Controllers, ServicesActOnTheScreen) {
    launch(kReturningRecord);
    // The theme's animations choose the status bar style through the primary view.
    controller_->primaryView()->onSetStatusBarStyle(ui::StatusBarStyle::darkContent);
    EXPECT_EQ(controller_->preferredStatusBarStyle(), ui::StatusBarStyle::darkContent);
    EXPECT_EQ(controller_->hostViewController(), controller_);

    controller_->hideKeypadAndMenu();
    // Hiding is given 0.35 seconds and showing 0.15. The hidden keypad rests in its default
    // transform, and the identity transform is its place when shown.
    settle(0.35);
    EXPECT_EQ(controller_->keypad()->alpha(), 0);
    EXPECT_EQ(controller_->keypad()->transform(), controller_->keypadDefaultTransform());
    controller_->showKeypadAndMenu();
    settle(0.15);
    EXPECT_EQ(controller_->keypad()->alpha(), 1);
    EXPECT_TRUE(controller_->keypad()->transform().isIdentity());

    auto overlay = std::make_shared<ui::View>();
    controller_->presentOverlay(overlay);
    EXPECT_EQ(overlay->frame(), controller_->view()->bounds());
    // The fade is followed through presentation(): 0 right after the call, before time has moved,
    // and 1 after 1.05 seconds.
    EXPECT_EQ(overlay->presentation().alpha, 0);
    settle(1.05);
    EXPECT_EQ(overlay->presentation().alpha, 1);

    controller_->hideReadout();
    EXPECT_TRUE(controller_->primaryView()->readout()->isHidden());
    controller_->showReadout();
    EXPECT_FALSE(controller_->primaryView()->readout()->isHidden());
}

// Builds a notice that differs between calls in its id alone. The link keeps the id "promo"
// whatever the notice is called, and that is the value the link callback receives.
keystone::NotificationV2 promotion(std::string id) {
    keystone::NotificationV2 notice;
    notice.id = std::move(id);
    notice.title = "Meet Lumio";
    notice.body = "A new app from the same makers.";
    notice.frameworkImageName = "message-lumioapp";
    notice.link = {"promo", "Get it", keystone::NotificationV2::Link::Style::primary};
    return notice;
}

// An id without an entry counts as not shown, so a notice that was never written and one stored as
// false look the same.
bool recorded(const core::KeyValueStore& store, const std::string& id) {
    return store.boolValue(keystone::NotificationV2::shownKey(id)).value_or(false);
}

// A notice is recorded only once its screen is up: offered and refused, offered while the
// screen cannot present, or offered over another sheet, the records follow what was shown.
TEST_F(Controllers, NoticesAreRecordedOnlyWhenTheirScreenIsUp) {
    launch(kReturningRecord);
    std::vector<std::string> links;
    ASSERT_TRUE(controller_->showNotification(promotion("promo"), true,
                                              [&](const std::string& id) { links.push_back(id); }));
    settle(1);
    // The cast gives null when something other than a notice is presented, so the assertion below
    // checks both that a screen is up and which kind it is.
    auto* screen =
        dynamic_cast<keystone::NotificationViewController*>(controller_->presentedViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->sheetDetent, ui::SheetDetent::medium);
    EXPECT_TRUE(screen->prefersGrabberVisible);
    EXPECT_TRUE(recorded(*stores_.standard(), "promo"));
    tap(screen->button()->convert(screen->button()->bounds().center(), nullptr));
    EXPECT_EQ(links, std::vector<std::string>{"promo"});

    // Refused by its rules: nothing shown, nothing written.
    controller_->dismiss(false);
    // An expiry 60 seconds in the past is the one difference from a notice that would be accepted.
    // The offer returns false at once, and the wait confirms that nothing appears later.
    auto expired = promotion("expired");
    expired.expires = core::Date::now().addingTimeInterval(-60);
    EXPECT_FALSE(controller_->showNotification(expired, false, nullptr));
    settle(1);
    EXPECT_EQ(controller_->presentedViewController(), nullptr);
    EXPECT_FALSE(recorded(*stores_.standard(), "expired"));

    // Offered over the settings: they close first, then the notice comes up.
    controller_->presentSettings();
    settle(1);
    // True means the notice was accepted, not that it is visible: the settings are still closing,
    // so no record exists yet. A second later the notice is up and recorded.
    ASSERT_TRUE(controller_->showNotification(promotion("second"), true, nullptr));
    EXPECT_FALSE(recorded(*stores_.standard(), "second"));
    settle(1);
    EXPECT_NE(
        dynamic_cast<keystone::NotificationViewController*>(controller_->presentedViewController()),
        nullptr);
    EXPECT_TRUE(recorded(*stores_.standard(), "second"));
    controller_->dismiss(false);

    // A screen that cannot present (off the window) records nothing.
    window_->setRootViewController(nullptr);
    EXPECT_FALSE(controller_->showNotification(promotion("offscreen"), true, nullptr));
    settle(0.5);
    EXPECT_FALSE(recorded(*stores_.standard(), "offscreen"));
}

TEST(ControllerIcons, GraphiteUsesThePrimaryIcon) {
    // An empty result stands for the app's primary icon. Opal has an alternate icon, named after
    // its id.
    EXPECT_EQ(ViewController::appIconName("graphite"), std::nullopt);
    EXPECT_EQ(ViewController::appIconName("opal"), std::optional<std::string>("opalAppIcon"));
}

}  // namespace
}  // namespace calc
