/*
 * Checks the keyboard table in both directions: from a key name or a character to a key press, and
 * from a usage code back to the character. A press holds the key's code, its modifier flags and
 * its text with and without modifiers, and these four must agree with one another. Keypad keys
 * carry their own codes and a flag, so they stay distinct from the main keys that give the same
 * character.
 */
#include <gtest/gtest.h>

#include "platform/host/UsKeyboard.h"

namespace host {
namespace {

using ui::modifier::kNumericPad;
using ui::modifier::kOption;
using ui::modifier::kShift;

// The modifiers are what the caller passes in, the flags are what the press must carry. They
// differ when the name itself implies Shift: "%" with no modifiers gives the 5 key with kShift
// set.
struct KeyCase {
    std::string name;
    std::uint64_t modifiers;
    std::uint32_t usage;
    std::uint64_t flags;
    std::string characters;
    // What the key gives without Shift, so "Z" has "z" here. Option changes neither text.
    std::string ignoringModifiers;
};

TEST(UsKeyboard, NamesGiveUsageCodesFlagsAndCharacters) {
    const KeyCase cases[] = {
        {"5", 0, 34, 0, "5", "5"},
        {"5", kShift, 34, kShift, "%", "5"},
        {"%", 0, 34, kShift, "%", "5"},
        {"8", kShift, 37, kShift, "*", "8"},
        {"=", 0, 46, 0, "=", "="},
        {"=", kShift, 46, kShift, "+", "="},
        {"+", 0, 46, kShift, "+", "="},
        {"-", kOption, 45, kOption, "-", "-"},
        {"/", 0, 56, 0, "/", "/"},
        {".", 0, 55, 0, ".", "."},
        {"0", 0, 39, 0, "0", "0"},
        {"1", 0, 30, 0, "1", "1"},
        {"a", 0, 4, 0, "a", "a"},
        {"a", kShift, 4, kShift, "A", "a"},
        {"Z", 0, 29, kShift, "Z", "z"},
        {"Return", 0, 40, 0, "\r", "\r"},
        {"return", 0, 40, 0, "\r", "\r"},
        {"Enter", 0, 88, kNumericPad, "\r", "\r"},
        {"Escape", 0, 41, 0, "\x1b", "\x1b"},
        {"Backspace", 0, 42, 0, "\b", "\b"},
        {"Clear", 0, 156, 0, "", ""},
        {"KeypadPlus", 0, 87, kNumericPad, "+", "+"},
        {"KeypadMinus", kOption, 86, kNumericPad | kOption, "-", "-"},
        {"KeypadMultiply", 0, 85, kNumericPad, "*", "*"},
        {"KeypadDivide", 0, 84, kNumericPad, "/", "/"},
        {"KeypadEquals", 0, 103, kNumericPad, "=", "="},
        {"KeypadPeriod", 0, 99, kNumericPad, ".", "."},
        {"Keypad7", 0, 95, kNumericPad, "7", "7"},
        {"Keypad0", 0, 98, kNumericPad, "0", "0"},
        {"Space", 0, 44, 0, " ", " "},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto press = keyPressForName(c.name, c.modifiers);
        ASSERT_TRUE(press);
        EXPECT_EQ(press->usageCode, c.usage);
        EXPECT_EQ(press->modifierFlags, c.flags);
        EXPECT_EQ(press->characters, c.characters);
        EXPECT_EQ(press->charactersIgnoringModifiers, c.ignoringModifiers);
    }
}

TEST(UsKeyboard, UnknownNamesAndCharactersAreRefused) {
    // A lone space is refused as a name, since that key is called Space. Names must match in full:
    // Keypad1 followed by another digit is no key.
    for (std::string name : {"", "Tabulator", "Keypad10", "é", "F1", "\x7f", " "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(keyPressForName(name));
    }
    // Values below and above printable ASCII. Where char is signed, '\xe9' is negative, and it
    // must still be refused.
    for (char c : {'\x01', '\x7f', '\xe9'})
        EXPECT_FALSE(keyPressForCharacter(c));
}

TEST(UsKeyboard, EveryTypedCharacterComesBackFromItsKey) {
    // Printable ASCII runs from the space, 32, to the tilde, 126.
    for (int code = 32; code < 127; ++code) {
        char c = static_cast<char>(code);
        SCOPED_TRACE(std::string(1, c));
        auto press = keyPressForCharacter(c);
        ASSERT_TRUE(press);
        // Digits and signs exist on the keypad as well, but typed text must come from the main
        // keys.
        EXPECT_FALSE(isKeypadUsage(press->usageCode));
        EXPECT_EQ(press->characters, std::string(1, c));
        // The way back needs the Shift state as well as the code, because one key gives both 5 and
        // %.
        EXPECT_EQ(charactersForUsage(press->usageCode, press->hasModifier(kShift)),
                  std::string(1, c));
    }
}

}  // namespace
}  // namespace host
