#pragma once

// One input of the calculator's keypad, whether a key of the on-screen keypad or a hardware
// key: a digit, an operator or an action. Hardware keys are mapped here from their HID usage
// code, modifiers and characters; what an input does is the controller's.

#include <optional>

#include "app/engine/Operator.h"
#include "app/keypad/KeypadAction.h"
#include "platform/ui/KeyPress.h"

namespace calc {

// The clipboard commands of the keyboard (the edit menu offers the same).
enum class ClipboardCommand { copy, paste };

struct KeyInput {
    std::optional<int> digit;
    std::optional<Operator> op;
    std::optional<KeypadAction> action;
    std::optional<ClipboardCommand> clipboard;

    static KeyInput ofDigit(int digit) { return {digit, std::nullopt, std::nullopt, std::nullopt}; }
    static KeyInput ofOperator(Operator op) {
        return {std::nullopt, op, std::nullopt, std::nullopt};
    }
    static KeyInput ofAction(KeypadAction action) {
        return {std::nullopt, std::nullopt, action, std::nullopt};
    }
    static KeyInput ofClipboard(ClipboardCommand command) {
        return {std::nullopt, std::nullopt, std::nullopt, command};
    }

    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

// The input a hardware key stands for, or nothing when the app does not handle the key (it is
// then passed on). Shift+5 is percent, Shift+8 multiply, Shift+= add, Option+minus negates;
// "." and "," (also on the numeric keypad) type the decimal separator whatever the locale;
// Control+C or Command+C and Control+Insert copy, Control+V or Command+V and Shift+Insert
// paste; a key not in the table counts when its characters read as a digit.
std::optional<KeyInput> keyInputFor(const ui::KeyPress& key);

}  // namespace calc
