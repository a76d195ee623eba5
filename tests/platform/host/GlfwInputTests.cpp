/*
 * Checks how GLFW callbacks become the input events the UI understands. Keys, characters, buttons,
 * cursor moves and wheel steps are fed into a GlfwInput, which queues them until take() hands them
 * over in order and empties the queue. Between calls it remembers the cursor's place, the finger
 * that is down and the held keys, so the order of the calls decides the outcome. Plain mapping
 * functions for keys, modifiers and wheel steps are tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/host/GlfwInput.h"
#include "platform/host/GlfwKeys.h"

namespace host {
namespace {

using ui::modifier::kAlphaShift;
using ui::modifier::kCommand;
using ui::modifier::kControl;
using ui::modifier::kNumericPad;
using ui::modifier::kOption;
using ui::modifier::kShift;

TEST(GlfwKeys, KeysMapToUsageCodes) {
    // Usage codes put the digit 0 after 9, while GLFW puts it before 1: key 1 is 30, key 5 is 34
    // and key 0 is 39. The keypad does the same, with 89 for 1 and 98 for 0. An unknown key gives
    // 0.
    const struct {
        int key;
        std::uint32_t usage;
    } cases[] = {
        {GLFW_KEY_A, 4},          {GLFW_KEY_Z, 29},           {GLFW_KEY_1, 30},
        {GLFW_KEY_5, 34},         {GLFW_KEY_8, 37},           {GLFW_KEY_0, 39},
        {GLFW_KEY_ENTER, 40},     {GLFW_KEY_ESCAPE, 41},      {GLFW_KEY_BACKSPACE, 42},
        {GLFW_KEY_MINUS, 45},     {GLFW_KEY_EQUAL, 46},       {GLFW_KEY_PERIOD, 55},
        {GLFW_KEY_SLASH, 56},     {GLFW_KEY_F1, 58},          {GLFW_KEY_F12, 69},
        {GLFW_KEY_KP_DIVIDE, 84}, {GLFW_KEY_KP_MULTIPLY, 85}, {GLFW_KEY_KP_SUBTRACT, 86},
        {GLFW_KEY_KP_ADD, 87},    {GLFW_KEY_KP_ENTER, 88},    {GLFW_KEY_KP_1, 89},
        {GLFW_KEY_KP_9, 97},      {GLFW_KEY_KP_0, 98},        {GLFW_KEY_KP_DECIMAL, 99},
        {GLFW_KEY_KP_EQUAL, 103}, {GLFW_KEY_LEFT_SHIFT, 225}, {GLFW_KEY_RIGHT_SUPER, 231},
        {GLFW_KEY_UNKNOWN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(usageForGlfwKey(c.key), c.usage) << c.key;
    EXPECT_EQ(modifierFlagsForGlfwMods(0), 0u);
    EXPECT_EQ(modifierFlagsForGlfwMods(GLFW_MOD_SHIFT | GLFW_MOD_ALT), kShift | kOption);
    // Four modifiers go in and three flags come out, because Num Lock has no flag of its own.
    EXPECT_EQ(modifierFlagsForGlfwMods(GLFW_MOD_CONTROL | GLFW_MOD_SUPER | GLFW_MOD_CAPS_LOCK |
                                       GLFW_MOD_NUM_LOCK),
              kControl | kCommand | kAlphaShift);
}

// Keeps the presses in their order and leaves out pointer and scroll events.
std::vector<ui::Press> pressesOf(const std::vector<InputEvent>& events) {
    std::vector<ui::Press> presses;
    for (const InputEvent& event : events) {
        if (event.kind == InputEvent::Kind::press) presses.push_back(event.press);
    }
    return presses;
}

TEST(GlfwInput, AKeyPressCarriesTheCharactersReportedAfterIt) {
    GlfwInput input;
    // Shift+5 on a German layout types "%" too, but "=" comes from Shift+0 there: the
    // characters are the ones the system reported, the usage code the key's place.
    input.key(GLFW_KEY_0, GLFW_PRESS, GLFW_MOD_SHIFT);
    // GLFW reports the character in a call of its own after the key, so it has to be joined to the
    // press already queued.
    input.character('=');
    input.key(GLFW_KEY_0, GLFW_RELEASE, GLFW_MOD_SHIFT);
    auto presses = pressesOf(input.take());
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].phase, ui::PressPhase::began);
    EXPECT_EQ(presses[0].key.usageCode, 39u);
    EXPECT_EQ(presses[0].key.modifierFlags, kShift);
    EXPECT_EQ(presses[0].key.characters, "=");
    EXPECT_EQ(presses[0].key.charactersIgnoringModifiers, "0");
    EXPECT_EQ(presses[1].phase, ui::PressPhase::ended);
    // A release gets no character call. It repeats what its press carried, so both ends of the
    // press agree.
    EXPECT_EQ(presses[1].key.characters, "=");
}

TEST(GlfwInput, KeysWithoutCharactersFallBackToTheUsKeyboard) {
    GlfwInput input;
    input.key(GLFW_KEY_5, GLFW_PRESS, GLFW_MOD_SHIFT | GLFW_MOD_CONTROL);  // no character
    // The numeric pad flag expected below comes from the key itself, as the modifiers passed here
    // hold only Alt.
    input.key(GLFW_KEY_KP_SUBTRACT, GLFW_PRESS, GLFW_MOD_ALT);
    // Caps Lock changes the characters to "A", while the text without modifiers stays "a".
    input.key(GLFW_KEY_A, GLFW_PRESS, GLFW_MOD_CAPS_LOCK);
    input.key(GLFW_KEY_A, GLFW_REPEAT, GLFW_MOD_CAPS_LOCK);  // repeats are no new presses
    input.key(GLFW_KEY_ENTER, GLFW_PRESS, 0);
    input.character(0x20ac);  // a character after the last key goes with it
    auto presses = pressesOf(input.take());
    ASSERT_EQ(presses.size(), 4u);
    EXPECT_EQ(presses[0].key.characters, "%");
    EXPECT_EQ(presses[0].key.modifierFlags, kShift | kControl);
    EXPECT_EQ(presses[1].key.usageCode, 86u);
    EXPECT_EQ(presses[1].key.characters, "-");
    EXPECT_EQ(presses[1].key.modifierFlags, kOption | kNumericPad);
    EXPECT_EQ(presses[2].key.characters, "A");
    EXPECT_EQ(presses[2].key.charactersIgnoringModifiers, "a");
    // The reported character replaces the one Enter would have given, and U+20AC is stored as its
    // three UTF-8 bytes.
    EXPECT_EQ(presses[3].key.characters, "\xe2\x82\xac");
    for (const ui::Press& press : presses)
        EXPECT_EQ(press.phase, ui::PressPhase::began);
    EXPECT_TRUE(input.take().empty());
}

TEST(GlfwInput, TheLeftButtonIsOneFingerAndMovesMerge) {
    GlfwInput input;
    input.cursorMoved({1, 1});  // hovering: no touch
    // The right button makes no event. Only the left one puts the finger down.
    input.mouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, {1, 1});
    input.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, {10, 20});
    input.cursorMoved({11, 21});
    input.cursorMoved({12, 22});
    // A key between two moves keeps them apart. The moves to 11,21 and 12,22 become one event
    // before the key, and 13,23 stays behind it, so the order across kinds is kept.
    input.key(GLFW_KEY_1, GLFW_PRESS, 0);
    input.cursorMoved({13, 23});
    input.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, {14, 24});
    // The finger is already up, so a second release adds nothing.
    input.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, {14, 24});
    std::vector<std::string> seen;
    for (const InputEvent& event : input.take()) {
        if (event.kind == InputEvent::Kind::pointer) {
            seen.push_back(std::to_string(int(event.phase)) + " " +
                           std::to_string(int(event.location.x)) + "," +
                           std::to_string(int(event.location.y)));
        } else {
            seen.push_back("key " + event.press.key.characters);
        }
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"0 10,20", "1 12,22", "key 1", "1 13,23", "2 14,24"}));
}

TEST(GlfwInput, LosingFocusCancelsTheFingerAndHeldKeys) {
    GlfwInput input;
    input.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, {5, 5});
    input.cursorMoved({6, 7});
    input.key(GLFW_KEY_EQUAL, GLFW_PRESS, 0);
    // Empties the queue, so that what follows holds only the events made by losing focus.
    input.take();
    input.focusLost();
    auto events = input.take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::pointer);
    EXPECT_EQ(events[0].phase, ui::TouchPhase::cancelled);
    // The finger is cancelled where the cursor was last seen, not at 5,5 where it went down.
    EXPECT_EQ(events[0].location, (ui::Point{6, 7}));
    EXPECT_EQ(events[1].kind, InputEvent::Kind::press);
    EXPECT_EQ(events[1].press.phase, ui::PressPhase::cancelled);
    EXPECT_EQ(events[1].press.key.usageCode, 46u);
    // The release after focus came back has no press to end.
    input.key(GLFW_KEY_EQUAL, GLFW_RELEASE, 0);
    input.mouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, {6, 7});
    EXPECT_TRUE(input.take().empty());
}

TEST(GlfwInput, WheelStepsBecomeScrollDeltasAtTheCursor) {
    // The delta is the change of the content offset, so its sign is opposite to GLFW's. Shift
    // moves a vertical step to the horizontal axis only if there is no horizontal part: 0, -1
    // becomes one step sideways, but 0.25, -0.5 keeps both axes.
    const struct {
        double x, y;
        bool shift;
        ui::Point delta;
    } cases[] = {
        {0, 1, false, {0, -kWheelStep}},  // turned away: content moves down, offset shrinks
        {0, -2, false, {0, 2 * kWheelStep}},
        {0, -1, true, {kWheelStep, 0}},  // Shift turns the wheel sideways
        {1, 0, false, {-kWheelStep, 0}},
        {0.25, -0.5, true, {-0.25 * kWheelStep, 0.5 * kWheelStep}},  // already two-way
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrollDeltaForGlfw(c.x, c.y, c.shift), c.delta) << c.x << " " << c.y;

    GlfwInput input;
    input.cursorMoved({30, 40});
    input.scrolled(0, -1, false);
    input.scrolled(0, -0.5, false);  // the same frame at the same place: one step
    // Moving without a button makes no event, but the new place starts a new scroll event. The
    // steps of 1 and 0.5 before it add up to 1.5.
    input.cursorMoved({31, 40});
    input.scrolled(0, 1, false);
    // Had the NaN been merged into the step before it, the whole sum would be NaN and the last
    // check would fail.
    input.scrolled(0, std::nan(""), false);  // dropped
    auto events = input.take();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::scroll);
    EXPECT_EQ(events[0].location, (ui::Point{30, 40}));
    EXPECT_EQ(events[0].delta, (ui::Point{0, 1.5 * kWheelStep}));
    EXPECT_EQ(events[1].location, (ui::Point{31, 40}));
    EXPECT_EQ(events[1].delta, (ui::Point{0, -kWheelStep}));
}

}  // namespace
}  // namespace host
