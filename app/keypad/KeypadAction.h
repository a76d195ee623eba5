#pragma once

// The keypad's keys that are neither digits nor operators, in their declared order. `delete`
// is a C++ keyword, so that case is deleteBackward here; rawValue gives the names as texts.

#include <string_view>

namespace calc {

enum class KeypadAction { deleteBackward, negate, decimalSeparator, clear, closeGroup, equals };

// "delete", "negate", "decimalSeparator", "clear", "closeGroup", "equals".
constexpr std::string_view rawValue(KeypadAction action) {
    switch (action) {
        case KeypadAction::deleteBackward: return "delete";
        case KeypadAction::negate: return "negate";
        case KeypadAction::decimalSeparator: return "decimalSeparator";
        case KeypadAction::clear: return "clear";
        case KeypadAction::closeGroup: return "closeGroup";
        case KeypadAction::equals: return "equals";
    }
    return {};
}

}  // namespace calc
