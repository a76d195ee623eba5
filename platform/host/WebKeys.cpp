/*
 * Translates the two parts of a browser key event, the physical key's code name and the modifier
 * bits, into GLFW's numbers. Letters, digits, keypad digits and function keys are computed from
 * the end of the name, since GLFW numbers each of those families consecutively; other names are
 * looked up in a table. The two functions share no state, and the table stays constant once built.
 */
#include "platform/host/WebKeys.h"

#include <string>
#include <unordered_map>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

// Emscripten's GLFW header is of GLFW 3.2, before the lock-key modifiers.
#ifndef GLFW_MOD_CAPS_LOCK
#define GLFW_MOD_CAPS_LOCK 0x0010
#endif

namespace host {

int glfwKeyForDomCode(std::string_view code) {
    // The length test comes first, so reading code[3] stays in bounds and longer names fall
    // through. "KeyC" gives GLFW_KEY_A + 2, which is GLFW_KEY_C.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return GLFW_KEY_A + (code[3] - 'A');
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return GLFW_KEY_0 + (code[5] - '0');
    // Only a single digit after the prefix counts: "Numpad7" gives GLFW_KEY_KP_0 + 7, while
    // "NumpadAdd" is too long and goes on to the table.
    if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9')
        return GLFW_KEY_KP_0 + (code[6] - '0');
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int number = std::stoi(std::string(code.substr(1)));
        if (number >= 1 && number <= 25) return GLFW_KEY_F1 + number - 1;
    }
    // Built once, on the first call that gets this far. The keys are views of string literals,
    // which live as long as the program; a view of a temporary string would dangle here.
    static const std::unordered_map<std::string_view, int> keys = {
        {"Enter", GLFW_KEY_ENTER},
        {"Escape", GLFW_KEY_ESCAPE},
        {"Backspace", GLFW_KEY_BACKSPACE},
        {"Tab", GLFW_KEY_TAB},
        {"Space", GLFW_KEY_SPACE},
        {"Minus", GLFW_KEY_MINUS},
        {"Equal", GLFW_KEY_EQUAL},
        {"BracketLeft", GLFW_KEY_LEFT_BRACKET},
        {"BracketRight", GLFW_KEY_RIGHT_BRACKET},
        {"Backslash", GLFW_KEY_BACKSLASH},
        {"Semicolon", GLFW_KEY_SEMICOLON},
        {"Quote", GLFW_KEY_APOSTROPHE},
        {"Backquote", GLFW_KEY_GRAVE_ACCENT},
        {"Comma", GLFW_KEY_COMMA},
        {"Period", GLFW_KEY_PERIOD},
        {"Slash", GLFW_KEY_SLASH},
        {"CapsLock", GLFW_KEY_CAPS_LOCK},
        {"PrintScreen", GLFW_KEY_PRINT_SCREEN},
        {"ScrollLock", GLFW_KEY_SCROLL_LOCK},
        {"Pause", GLFW_KEY_PAUSE},
        {"Insert", GLFW_KEY_INSERT},
        {"Home", GLFW_KEY_HOME},
        {"PageUp", GLFW_KEY_PAGE_UP},
        {"Delete", GLFW_KEY_DELETE},
        {"End", GLFW_KEY_END},
        {"PageDown", GLFW_KEY_PAGE_DOWN},
        {"ArrowRight", GLFW_KEY_RIGHT},
        {"ArrowLeft", GLFW_KEY_LEFT},
        {"ArrowDown", GLFW_KEY_DOWN},
        {"ArrowUp", GLFW_KEY_UP},
        {"NumLock", GLFW_KEY_NUM_LOCK},
        {"NumpadDivide", GLFW_KEY_KP_DIVIDE},
        {"NumpadMultiply", GLFW_KEY_KP_MULTIPLY},
        {"NumpadSubtract", GLFW_KEY_KP_SUBTRACT},
        {"NumpadAdd", GLFW_KEY_KP_ADD},
        {"NumpadEnter", GLFW_KEY_KP_ENTER},
        {"NumpadDecimal", GLFW_KEY_KP_DECIMAL},
        // A keypad comma has no GLFW key; the decimal key is what it types with.
        {"NumpadComma", GLFW_KEY_KP_DECIMAL},
        {"NumpadEqual", GLFW_KEY_KP_EQUAL},
        {"IntlBackslash", GLFW_KEY_WORLD_1},
        {"ContextMenu", GLFW_KEY_MENU},
        {"ControlLeft", GLFW_KEY_LEFT_CONTROL},
        {"ShiftLeft", GLFW_KEY_LEFT_SHIFT},
        {"AltLeft", GLFW_KEY_LEFT_ALT},
        {"MetaLeft", GLFW_KEY_LEFT_SUPER},
        {"ControlRight", GLFW_KEY_RIGHT_CONTROL},
        {"ShiftRight", GLFW_KEY_RIGHT_SHIFT},
        {"AltRight", GLFW_KEY_RIGHT_ALT},
        {"MetaRight", GLFW_KEY_RIGHT_SUPER},
    };
    auto it = keys.find(code);
    // Names are matched exactly, case included; an empty or unlisted name ends here as
    // GLFW_KEY_UNKNOWN.
    return it == keys.end() ? GLFW_KEY_UNKNOWN : it->second;
}

int glfwModsForDomFlags(int flags) {
    // Each bit is translated by itself, so combinations add up: flags 5 (1 + 4) gives
    // GLFW_MOD_SHIFT | GLFW_MOD_ALT. Bits above 16 are dropped.
    int mods = 0;
    if (flags & 1) mods |= GLFW_MOD_SHIFT;
    if (flags & 2) mods |= GLFW_MOD_CONTROL;
    if (flags & 4) mods |= GLFW_MOD_ALT;
    if (flags & 8) mods |= GLFW_MOD_SUPER;
    if (flags & 16) mods |= GLFW_MOD_CAPS_LOCK;
    return mods;
}

}  // namespace host
