/*
 * Maps characters and key names to key presses through one table of usage codes, with letters
 * worked out by arithmetic. A successful lookup ends in pressFor, which takes a usage code and
 * flags and fills in the characters by calling charactersForUsage. Characters therefore follow
 * from the key and Shift, not from the character that was asked for. The tables are constant, so
 * the functions keep no state between calls.
 */
#include "platform/host/UsKeyboard.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace host {
namespace {

struct KeyCharacters {
    std::uint32_t usage;
    char plain;
    char shifted;
};

// Keys that type a character, by HID usage code (keyboard page). Letters are added in code.
constexpr std::array kCharacterKeys{
    KeyCharacters{30, '1', '!'},
    KeyCharacters{31, '2', '@'},
    KeyCharacters{32, '3', '#'},
    KeyCharacters{33, '4', '$'},
    KeyCharacters{34, '5', '%'},
    KeyCharacters{35, '6', '^'},
    KeyCharacters{36, '7', '&'},
    KeyCharacters{37, '8', '*'},
    KeyCharacters{38, '9', '('},
    KeyCharacters{39, '0', ')'},
    KeyCharacters{40, '\r', '\r'},
    KeyCharacters{41, '\x1b', '\x1b'},
    KeyCharacters{42, '\b', '\b'},
    KeyCharacters{43, '\t', '\t'},
    KeyCharacters{44, ' ', ' '},
    KeyCharacters{45, '-', '_'},
    KeyCharacters{46, '=', '+'},
    KeyCharacters{47, '[', '{'},
    KeyCharacters{48, ']', '}'},
    KeyCharacters{49, '\\', '|'},
    KeyCharacters{51, ';', ':'},
    KeyCharacters{52, '\'', '"'},
    KeyCharacters{53, '`', '~'},
    KeyCharacters{54, ',', '<'},
    KeyCharacters{55, '.', '>'},
    KeyCharacters{56, '/', '?'},
    // Numeric keypad: the same character either way.
    KeyCharacters{84, '/', '/'},
    KeyCharacters{85, '*', '*'},
    KeyCharacters{86, '-', '-'},
    KeyCharacters{87, '+', '+'},
    KeyCharacters{88, '\r', '\r'},
    KeyCharacters{89, '1', '1'},
    KeyCharacters{90, '2', '2'},
    KeyCharacters{91, '3', '3'},
    KeyCharacters{92, '4', '4'},
    KeyCharacters{93, '5', '5'},
    KeyCharacters{94, '6', '6'},
    KeyCharacters{95, '7', '7'},
    KeyCharacters{96, '8', '8'},
    KeyCharacters{97, '9', '9'},
    KeyCharacters{98, '0', '0'},
    KeyCharacters{99, '.', '.'},
    KeyCharacters{103, '=', '='},
};

constexpr std::uint32_t kLetterA = ui::hid::kA;
// The letters run without a gap from a to z, so z is 25 above kLetterA; 30, the next code, is the
// 1 key in the table above.
constexpr std::uint32_t kLetterZ = 29;

struct NamedKey {
    std::string_view name;
    std::uint32_t usage;
};

// The digits count up from kKeypad1, so Keypad9 is kKeypad1 + 8. Zero comes after nine in the code
// order and has its own constant.
constexpr std::array kNamedKeys{
    NamedKey{"Return", ui::hid::kReturn},
    NamedKey{"Enter", ui::hid::kKeypadEnter},
    NamedKey{"Escape", ui::hid::kEscape},
    NamedKey{"Backspace", ui::hid::kDeleteBackspace},
    NamedKey{"Tab", ui::hid::kTab},
    NamedKey{"Space", ui::hid::kSpace},
    NamedKey{"Clear", ui::hid::kClear},
    NamedKey{"KeypadPlus", ui::hid::kKeypadPlus},
    NamedKey{"KeypadMinus", ui::hid::kKeypadHyphen},
    NamedKey{"KeypadMultiply", ui::hid::kKeypadAsterisk},
    NamedKey{"KeypadDivide", ui::hid::kKeypadSlash},
    NamedKey{"KeypadEquals", ui::hid::kKeypadEqualSign},
    NamedKey{"KeypadPeriod", ui::hid::kKeypadPeriod},
    NamedKey{"KeypadComma", ui::hid::kKeypadComma},
    NamedKey{"Insert", ui::hid::kInsert},
    NamedKey{"Keypad1", ui::hid::kKeypad1},
    NamedKey{"Keypad2", ui::hid::kKeypad1 + 1},
    NamedKey{"Keypad3", ui::hid::kKeypad1 + 2},
    NamedKey{"Keypad4", ui::hid::kKeypad1 + 3},
    NamedKey{"Keypad5", ui::hid::kKeypad1 + 4},
    NamedKey{"Keypad6", ui::hid::kKeypad1 + 5},
    NamedKey{"Keypad7", ui::hid::kKeypad1 + 6},
    NamedKey{"Keypad8", ui::hid::kKeypad1 + 7},
    NamedKey{"Keypad9", ui::hid::kKeypad1 + 8},
    NamedKey{"Keypad0", ui::hid::kKeypad0},
};

// Null when the key is not in the table, which holds no letters.
const KeyCharacters* findUsage(std::uint32_t usage) {
    auto it = std::find_if(kCharacterKeys.begin(), kCharacterKeys.end(),
                           [&](const KeyCharacters& k) { return k.usage == usage; });
    return it == kCharacterKeys.end() ? nullptr : &*it;
}

// The sizes are compared first, so std::equal cannot run past b. tolower is undefined for most
// negative values, hence the casts.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Usage 34 with Shift gives characters "%" and charactersIgnoringModifiers "5". Flags other than
// Shift are only carried along. The keypad flag is added here so that each path to a press gets
// it.
ui::KeyPress pressFor(std::uint32_t usage, std::uint64_t modifiers) {
    if (isKeypadUsage(usage)) modifiers |= ui::modifier::kNumericPad;
    ui::KeyPress press;
    press.usageCode = usage;
    press.modifierFlags = modifiers;
    press.characters = charactersForUsage(usage, (modifiers & ui::modifier::kShift) != 0);
    press.charactersIgnoringModifiers = charactersForUsage(usage, false);
    return press;
}

}  // namespace

std::string charactersForUsage(std::uint32_t usageCode, bool shifted) {
    if (usageCode >= kLetterA && usageCode <= kLetterZ) {
        // The offset from kLetterA is the place in the alphabet: kLetterA + 2 with Shift gives 'A'
        // + 2, which is C.
        char c = static_cast<char>((shifted ? 'A' : 'a') + (usageCode - kLetterA));
        return std::string(1, c);
    }
    const KeyCharacters* key = findUsage(usageCode);
    if (!key) return {};
    return std::string(1, shifted ? key->shifted : key->plain);
}

// The range takes in the operators, Enter, the digits and the period, 84 to 99 in the table; the
// equals key lies apart at 103.
bool isKeypadUsage(std::uint32_t usageCode) {
    return (usageCode >= ui::hid::kKeypadSlash && usageCode <= ui::hid::kKeypadPeriod) ||
           usageCode == ui::hid::kKeypadEqualSign;
}

std::optional<ui::KeyPress> keyPressForCharacter(char character) {
    if (character >= 'a' && character <= 'z') {
        return pressFor(kLetterA + static_cast<std::uint32_t>(character - 'a'), 0);
    }
    if (character >= 'A' && character <= 'Z') {
        return pressFor(kLetterA + static_cast<std::uint32_t>(character - 'A'),
                        ui::modifier::kShift);
    }
    // The main block only: a keypad key never stands for a typed character.
    for (const KeyCharacters& key : kCharacterKeys) {
        // Escape and Backspace have characters in the table but are reached by name only, so a \b
        // in typed text finds no key. Tab and Return stay typable.
        if (isKeypadUsage(key.usage) || key.usage == ui::hid::kEscape ||
            key.usage == ui::hid::kDeleteBackspace) {
            continue;
        }
        // Plain is tried first, so a key with the same character twice, such as Space, is pressed
        // without Shift.
        if (key.plain == character) return pressFor(key.usage, 0);
        if (key.shifted == character) return pressFor(key.usage, ui::modifier::kShift);
    }
    return std::nullopt;
}

std::optional<ui::KeyPress> keyPressForName(std::string_view name, std::uint64_t modifiers) {
    if (name.size() == 1) {
        // Looked up for its key and Shift only; the press is then built again because added
        // modifiers can change the characters. isgraph refuses space, tab and return, which have
        // names of their own.
        auto press = keyPressForCharacter(name[0]);
        if (!press || !std::isgraph(static_cast<unsigned char>(name[0]))) return std::nullopt;
        // The character's own Shift stays; Shift asked for on top types the shifted character.
        return pressFor(press->usageCode, press->modifierFlags | modifiers);
    }
    for (const NamedKey& key : kNamedKeys) {
        if (equalsIgnoringCase(key.name, name)) return pressFor(key.usage, modifiers);
    }
    return std::nullopt;
}

}  // namespace host
