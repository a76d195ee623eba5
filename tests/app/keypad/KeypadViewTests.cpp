/*
 * Drives a keypad in a test window with simulated touches and checks its placement, its keys'
 * pictures and colours, and what a press sets off. A press leaves traces in three records: the tap
 * and action callbacks write texts to events_, the key-down callback goes through the sounds into
 * downSounds_, and the haptics recorder notes the impacts. The records grow through a test, so
 * tests that press again and compare them empty them in between. Time moves when a test advances
 * the run loop.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/keypad/KeypadView.h"
#include "app/shell/Sounds.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/core/Bundle.h"
#include "tests/app/keypad/KeypadTestSupport.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/ScopedSwitch.h"
#include "tests/support/TempFolder.h"

namespace calc {
namespace {

// The tests install a recording output; should one slip through, it finds no real one.
[[maybe_unused]] const bool kNoRealOutput = audio::test::useOpenAlDrivers("no-such-driver");

using Action = KeypadView::Action;

// The first value that is set wins, in the order action, operator, digit, so a key carrying two of
// them would still give one text. TheTwentyKeys therefore counts the set values as well.
std::string describe(std::optional<int> digit, std::optional<Operator> op,
                     std::optional<Action> action) {
    if (action) return "action " + std::string(rawValue(*action));
    if (op) return "op " + std::string(rawValue(*op));
    if (digit) return "digit " + std::to_string(*digit);
    return "nothing";
}

// Sizes such as 0.45 x 844 have no exact binary value, so frames are compared to within 1e-9.
void expectNear(const ui::Rect& actual, const ui::Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

class KeypadTest : public test::WindowFixture {
protected:
    void SetUp() override {
        sounds_->cacheSounds({});
        loop().runDue();
        // Hooked up after the caching and the due loop work, so nothing played before this point
        // can enter downSounds_.
        sounds_->onPlay = [this](const PlayerGroup& group) { downSounds_.push_back(group.name); };
        keypad_ = makeKeypad(Format::shared());
    }

    // Takes the previous keypad out of the window before adding the new one, so the two do not lie
    // on top of each other. The caller has to store the result in keypad_, because key() and the
    // next call look there. The layout at the end gives the keys the frames that centerOf needs.
    std::shared_ptr<KeypadView> makeKeypad(const NumberFormat& format) {
        if (keypad_) keypad_->removeFromSuperview();
        auto keypad = KeypadView::make(theme_, format);
        // As the app wires it: the keypad reports the key, the sounds pick its down sound.
        keypad->onKeyDown = [this](std::optional<int> digit, std::optional<Operator> op,
                                   std::optional<Action> action) {
            sounds_->playKeyDown(digit, op, action);
        };
        keypad->setFrame(KeypadView::frameIn(window->bounds()));
        window->addSubview(keypad);
        keypad->onTap = [this](std::optional<int> digit, std::optional<Operator> op) {
            events_.push_back(describe(digit, op, std::nullopt));
        };
        keypad->onAction = [this](Action action) {
            events_.push_back(describe(std::nullopt, std::nullopt, action));
        };
        layout();
        return keypad;
    }

    // Keys count row by row, four to a row: 4 is the digit 7, 15 is plus, 17 is the decimal
    // separator. An index past the end throws.
    ButtonView& key(std::size_t index) { return *keypad_->buttons().at(index); }
    void clearRecords() {
        events_.clear();
        downSounds_.clear();
        haptics_->events.clear();
    }

    std::shared_ptr<audio::RecordingAudioDevice> audioDevice_ =
        std::make_shared<audio::RecordingAudioDevice>();
    // Members are built from top to bottom and destroyed in reverse, so the recording device and
    // the session are in place before sounds_ is made and outlast it.
    audio::ScopedAudioDevice scopedAudioDevice_{audioDevice_};
    audio::ScopedAudioSession scopedSession_{std::make_shared<audio::AudioSession>()};
    ::test::ScopedSwitch<&Sounds::isSoundOn, &Sounds::setSoundOn> soundSwitch_;
    std::shared_ptr<Sounds> sounds_ = Sounds::make(1);
    std::shared_ptr<KeypadView> keypad_;
    std::vector<std::string> events_;
    std::vector<std::string> downSounds_;
};

TEST_F(KeypadTest, PlacementOnTheScreen) {
    struct Case {
        ui::Size screen;
        ui::Rect expected;
    };
    // The height is 45 % of the screen's and the gap below it 5 %. On the phone 0.9 x 390 = 351 is
    // less than 1.25 x 379.8 = 474.75, so the width stays. On the wide screen 0.9 x 1024 = 921.6
    // exceeds 1.25 x 345.6 = 432, so 432 is used and centred.
    const Case cases[] = {
        // A phone: 90 % of the width.
        {{390, 844}, {19.5, 844 - 42.2 - 379.8, 351, 379.8}},
        // A wide screen: the width is held to 1.25 x the height.
        {{1024, 768}, {(1024 - 432) / 2.0, 768 - 38.4 - 345.6, 432, 345.6}},
    };
    for (const Case& c : cases) {
        expectNear(KeypadView::frameIn({{0, 0}, c.screen}), c.expected);
    }
}

// Every key: what it carries, its picture, its colour, its place, what a press reports and
// which down sound it plays.
TEST_F(KeypadTest, TheTwentyKeys) {
    struct Row {
        const char* reported;
        const char* image;
        const char* element;
        const char* downGroup;
    };
    const Row rows[] = {
        {"action clear", "button-clear", "clear", "clearDown"},
        {"op percentage", "button-percentage", "percentage", "opDown"},
        {"action delete", "button-delete", "delete", "deleteDown"},
        {"op divide", "button-divide", "divide", "opDown"},
        {"digit 7", "button-7", "numberButton", "numberDown"},
        {"digit 8", "button-8", "numberButton", "numberDown"},
        {"digit 9", "button-9", "numberButton", "numberDown"},
        {"op multiply", "button-multiply", "multiply", "opDown"},
        {"digit 4", "button-4", "numberButton", "numberDown"},
        {"digit 5", "button-5", "numberButton", "numberDown"},
        {"digit 6", "button-6", "numberButton", "numberDown"},
        {"op subtract", "button-subtract", "subtract", "opDown"},
        {"digit 1", "button-1", "numberButton", "numberDown"},
        {"digit 2", "button-2", "numberButton", "numberDown"},
        {"digit 3", "button-3", "numberButton", "numberDown"},
        {"op add", "button-add", "add", "opDown"},
        {"digit 0", "button-0", "numberButton", "numberDown"},
        {"action decimalSeparator", "button-period", "period", "numberDown"},
        {"action negate", "button-negative", "negate", "numberDown"},
        {"action equals", "button-equals", "equals", "equalsDown"},
    };
    // A wrong count ends the test here, since the loop below indexes the keys by the table's rows.
    ASSERT_EQ(keypad_->buttons().size(), std::size(rows));
    EXPECT_EQ(keypad_->numberOfRows(), 5);
    EXPECT_EQ(keypad_->btnEquals(), keypad_->buttons().back());
    ui::Rect k = keypad_->bounds();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.reported);
        ButtonView& button = key(i);
        EXPECT_EQ(describe(button.digit(), button.op(), button.action()), row.reported);
        EXPECT_EQ(int(button.digit().has_value()) + int(button.op().has_value()) +
                      int(button.action().has_value()),
                  1);
        ASSERT_NE(button.imageView()->image(), nullptr);
        EXPECT_EQ(button.imageView()->image()->name(), row.image);
        EXPECT_TRUE(button.imageView()->image()->isTemplate());
        EXPECT_EQ(button.imageView()->contentMode(), ui::ContentMode::scaleAspectFit);
        EXPECT_EQ(button.imageView()->tintColor(), test::elementColor(row.element));
        // The column is i % 4 and the row i / 4. With a keypad of 351 x 379.8 a cell is 87.75 x
        // 75.96, so key 6 starts at (175.5, 75.96).
        double w = k.width() / 4;
        double h = k.height() / 5;
        expectNear(button.frame(), ui::Rect((i % 4) * w, (i / 4) * h, w, h));
        EXPECT_EQ(button.btn()->frame(), button.bounds());
        EXPECT_EQ(button.imageView()->frame(), button.btn()->bounds());

        clearRecords();
        tap(centerOf(button));
        EXPECT_EQ(events_, std::vector<std::string>{row.reported});
        EXPECT_EQ(downSounds_, std::vector<std::string>{row.downGroup});
        // The raw events include the prepare that follows the impact; played(), used in the other
        // tests, leaves it out.
        EXPECT_EQ(haptics_->events,
                  (std::vector<std::string>{"impact.light", "prepare impact.light"}));
        EXPECT_TRUE(button.btn()->transform().isIdentity());
    }
}

TEST_F(KeypadTest, PressShrinksAtOnceAndReleaseInsideReportsOneTap) {
    ButtonView& seven = key(4);
    ui::Point p = centerOf(seven);
    down(p);
    EXPECT_EQ(seven.btn()->transform(), ui::AffineTransform::scale(0.9, 0.9));
    // The shrink is set directly, without an animation, so the key reacts in the same moment as
    // the touch.
    EXPECT_FALSE(seven.btn()->hasRunningAnimations());
    EXPECT_EQ(downSounds_, std::vector<std::string>{"numberDown"});
    EXPECT_EQ(haptics_->played(), std::vector<std::string>{"impact.light"});
    EXPECT_TRUE(events_.empty());

    // A small move stays inside: still pressed, nothing reported.
    move({p.x + 5, p.y + 5});
    EXPECT_EQ(seven.btn()->transform(), ui::AffineTransform::scale(0.9, 0.9));
    up({p.x + 5, p.y + 5});
    EXPECT_TRUE(seven.btn()->transform().isIdentity());
    EXPECT_EQ(events_, std::vector<std::string>{"digit 7"});
    // Sound and impact belong to the touch going down; a release inside adds neither.
    EXPECT_EQ(downSounds_, std::vector<std::string>{"numberDown"});
    EXPECT_EQ(haptics_->played(), std::vector<std::string>{"impact.light"});
}

TEST_F(KeypadTest, DragOutAndReleaseOutsideReportsNothingAndTapsTwice) {
    ButtonView& plus = key(15);
    ui::Point p = centerOf(plus);
    down(p);
    EXPECT_FALSE(plus.touchDragOutside());
    // The key is about 76 points high, so 300 points up leaves it and also passes the keypad's top
    // edge.
    ui::Point far{p.x, p.y - 300};
    move(far);
    EXPECT_TRUE(plus.touchDragOutside());
    EXPECT_TRUE(plus.btn()->transform().isIdentity());
    move({far.x, far.y - 10});
    EXPECT_TRUE(plus.touchDragOutside());
    up({far.x, far.y - 10});
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(plus.btn()->transform().isIdentity());
    // The second impact comes from the release outside: a drag that returns before the release, as
    // in the next test, counts one.
    EXPECT_EQ(haptics_->played(), (std::vector<std::string>{"impact.light", "impact.light"}));
    EXPECT_EQ(downSounds_, std::vector<std::string>{"opDown"});

    // The next touch starts afresh.
    clearRecords();
    // Another touch id stands for a new touch. Neither the drag flag nor the full size may carry
    // over from the last one.
    down(p, 2);
    EXPECT_FALSE(plus.touchDragOutside());
    EXPECT_EQ(plus.btn()->transform(), ui::AffineTransform::scale(0.9, 0.9));
}

TEST_F(KeypadTest, DragOutAndBackInStillTapsAtFullSize) {
    ButtonView& equals = *keypad_->btnEquals();
    ui::Point p = centerOf(equals);
    down(p);
    move({p.x, p.y - 300});
    move(p);
    EXPECT_TRUE(equals.btn()->transform().isIdentity());
    // The flag stays set once the finger has left, even after it returns. The key therefore does
    // not shrink again, while the tap still counts because the release is inside.
    EXPECT_TRUE(equals.touchDragOutside());
    up(p);
    EXPECT_EQ(events_, std::vector<std::string>{"action equals"});
    EXPECT_TRUE(equals.btn()->transform().isIdentity());
    EXPECT_EQ(haptics_->played(), std::vector<std::string>{"impact.light"});
}

TEST_F(KeypadTest, SoundSwitchOffSilencesTheDownSoundOnly) {
    Sounds::setSoundOn(false);
    tap(centerOf(key(0)));
    EXPECT_EQ(events_, std::vector<std::string>{"action clear"});
    EXPECT_TRUE(downSounds_.empty());
    EXPECT_EQ(haptics_->played(), std::vector<std::string>{"impact.light"});
    // A sound held back by the switch is no failure and must not be logged as one.
    EXPECT_TRUE(logs_.messages("sound", core::LogLevel::error).empty());
}

TEST_F(KeypadTest, DownSoundsReachTheAudioOutput) {
    auto node = scene::Node::make();
    // The other tests stop at onPlay. With a node attached the sound goes on to the recording
    // device, and the loop is run before the playbacks are counted.
    sounds_->attachAudioNode(node);
    tap(centerOf(key(16)));
    loop().runDue();
    loop().advance(0.1);
    EXPECT_EQ(audioDevice_->playbacks().size(), 1u);
}

TEST_F(KeypadTest, SeparatorKeyFollowsTheLocale) {
    struct Case {
        const char* locale;
        const char* image;
    };
    const Case cases[] = {
        {"en_US", "button-period"},
        {"de_DE", "button-comma"},
        {"fr_FR", "button-comma"},
        {"ja_JP", "button-period"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        auto format = test::numberFormat(c.locale);
        ASSERT_NE(format, nullptr);
        keypad_ = makeKeypad(*format);
        ButtonView& separator = key(17);
        EXPECT_EQ(separator.imageView()->image()->name(), c.image);
        // The colour is looked up under "period" for the comma picture too, and the reported
        // action is the same in every locale.
        EXPECT_EQ(separator.imageView()->tintColor(), test::elementColor("period"));
        clearRecords();
        tap(centerOf(separator));
        EXPECT_EQ(events_, std::vector<std::string>{"action decimalSeparator"});
    }
    // A locale that names no separator gets the comma too.
    EXPECT_EQ(KeypadView::layout("")[17].imageName, "button-comma");
    EXPECT_EQ(KeypadView::layout(".")[17].imageName, "button-period");
}

TEST_F(KeypadTest, KeysFollowTheKeypadsSize) {
    keypad_->setFrame({0, 0, 200, 100});
    layout();
    // 200 / 4 = 50 and 100 / 5 = 20. Key 19 is column 3, row 4, hence (150, 80); key 6 is column
    // 2, row 1, hence (100, 20).
    EXPECT_EQ(key(0).frame(), ui::Rect(0, 0, 50, 20));
    EXPECT_EQ(key(19).frame(), ui::Rect(150, 80, 50, 20));
    EXPECT_EQ(key(6).frame(), ui::Rect(100, 20, 50, 20));
}

TEST_F(KeypadTest, KeypadGoneMeansNoCallbacks) {
    // This copy of the shared pointer keeps the button alive when the keypad is released below.
    auto button = keypad_->buttons()[4];
    keypad_->removeFromSuperview();
    keypad_.reset();
    // The button outlives its keypad: pressing it reaches no one.
    window->addSubview(button);
    button->setFrame({0, 0, 80, 80});
    layout();
    tap({40, 40});
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(downSounds_.empty());
    // The button plays its impact itself, while the tap report and the sound need the keypad.
    EXPECT_EQ(haptics_->played(), std::vector<std::string>{"impact.light"});
}

using KeypadDeathTest = KeypadTest;

// The threadsafe style runs the test again from its start in a child process, SetUp included, so
// the child builds its own keypad, folder and bundle before it reaches the statement that has to
// die.
TEST_F(KeypadDeathTest, MissingPictureStopsTheProgram) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    ::test::TempFolder folder;
    core::ScopedMainBundle bundle(std::make_shared<const core::Bundle>(folder.path()));
    // The folder is empty, so no picture can be found. The message names the clear key's picture
    // because that key comes first in the layout.
    EXPECT_DEATH(KeypadView::make(theme_), "Missing picture button-clear");
}

}  // namespace
}  // namespace calc
