/*
 * Translates GLFW key codes and modifier bits by fixed rules, keeping no state, so the two
 * functions can be called in either order. A key code goes first through runs that number their
 * keys alike on both sides and are shifted by an offset, then through a switch for keys without
 * such a run. Modifier bits are tested one by one and gathered into a new mask.
 */
#include "platform/host/GlfwKeys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

// Emscripten's GLFW header is of GLFW 3.2, before the lock-key modifiers.
#ifndef GLFW_MOD_CAPS_LOCK
#define GLFW_MOD_CAPS_LOCK 0x0010
#endif

#include "platform/ui/KeyPress.h"

namespace host {

std::uint32_t usageForGlfwKey(int key) {
    // Both numberings run from A to Z without gaps, so the distance from A carries over:
    // GLFW_KEY_C is 2 past A and gives kA + 2.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return ui::hid::kA + static_cast<std::uint32_t>(key - GLFW_KEY_A);
    // Zero stays out of this run because GLFW places it before 1, while HID usages place it after
    // 9; the switch handles it. The keypad digits below split the same way.
    if (key >= GLFW_KEY_1 && key <= GLFW_KEY_9)
        return ui::hid::k1 + static_cast<std::uint32_t>(key - GLFW_KEY_1);
    if (key >= GLFW_KEY_KP_1 && key <= GLFW_KEY_KP_9)
        return ui::hid::kKeypad1 + static_cast<std::uint32_t>(key - GLFW_KEY_KP_1);
    // F1 to F12 give 58 to 69. HID usages continue the function keys only at 104, so F13 to F24
    // need a run of their own, ending at 115.
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return 58 + static_cast<std::uint32_t>(key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_F13 && key <= GLFW_KEY_F24)
        return 104 + static_cast<std::uint32_t>(key - GLFW_KEY_F13);
    switch (key) {
        case GLFW_KEY_0: return ui::hid::k0;
        case GLFW_KEY_ENTER: return ui::hid::kReturn;
        case GLFW_KEY_ESCAPE: return ui::hid::kEscape;
        case GLFW_KEY_BACKSPACE: return ui::hid::kDeleteBackspace;
        case GLFW_KEY_TAB: return ui::hid::kTab;
        case GLFW_KEY_SPACE: return ui::hid::kSpace;
        case GLFW_KEY_MINUS: return ui::hid::kHyphen;
        case GLFW_KEY_EQUAL: return ui::hid::kEqualSign;
        case GLFW_KEY_LEFT_BRACKET: return 47;
        case GLFW_KEY_RIGHT_BRACKET: return 48;
        case GLFW_KEY_BACKSLASH: return 49;
        case GLFW_KEY_SEMICOLON: return 51;
        case GLFW_KEY_APOSTROPHE: return 52;
        case GLFW_KEY_GRAVE_ACCENT: return 53;
        case GLFW_KEY_COMMA: return ui::hid::kComma;
        case GLFW_KEY_PERIOD: return ui::hid::kPeriod;
        case GLFW_KEY_SLASH: return ui::hid::kSlash;
        case GLFW_KEY_CAPS_LOCK: return 57;
        case GLFW_KEY_PRINT_SCREEN: return 70;
        case GLFW_KEY_SCROLL_LOCK: return 71;
        case GLFW_KEY_PAUSE: return 72;
        case GLFW_KEY_INSERT: return ui::hid::kInsert;
        case GLFW_KEY_HOME: return 74;
        case GLFW_KEY_PAGE_UP: return 75;
        case GLFW_KEY_DELETE: return 76;
        case GLFW_KEY_END: return 77;
        case GLFW_KEY_PAGE_DOWN: return 78;
        case GLFW_KEY_RIGHT: return 79;
        case GLFW_KEY_LEFT: return 80;
        case GLFW_KEY_DOWN: return 81;
        case GLFW_KEY_UP: return 82;
        // Where Apple keyboards have Clear.
        case GLFW_KEY_NUM_LOCK: return 83;
        case GLFW_KEY_KP_DIVIDE: return ui::hid::kKeypadSlash;
        case GLFW_KEY_KP_MULTIPLY: return ui::hid::kKeypadAsterisk;
        case GLFW_KEY_KP_SUBTRACT: return ui::hid::kKeypadHyphen;
        case GLFW_KEY_KP_ADD: return ui::hid::kKeypadPlus;
        case GLFW_KEY_KP_ENTER: return ui::hid::kKeypadEnter;
        case GLFW_KEY_KP_0: return ui::hid::kKeypad0;
        case GLFW_KEY_KP_DECIMAL: return ui::hid::kKeypadPeriod;
        case GLFW_KEY_WORLD_1: return 100;
        case GLFW_KEY_MENU: return 101;
        case GLFW_KEY_KP_EQUAL: return ui::hid::kKeypadEqualSign;
        case GLFW_KEY_LEFT_CONTROL: return 224;
        case GLFW_KEY_LEFT_SHIFT: return 225;
        case GLFW_KEY_LEFT_ALT: return 226;
        case GLFW_KEY_LEFT_SUPER: return 227;
        case GLFW_KEY_RIGHT_CONTROL: return 228;
        case GLFW_KEY_RIGHT_SHIFT: return 229;
        case GLFW_KEY_RIGHT_ALT: return 230;
        case GLFW_KEY_RIGHT_SUPER: return 231;
        // Unlisted keys end here, among them GLFW_KEY_UNKNOWN, which is -1 and below every range
        // above.
        default: return 0;
    }
}

std::uint64_t modifierFlagsForGlfwMods(int mods) {
    std::uint64_t flags = 0;
    if (mods & GLFW_MOD_SHIFT) flags |= ui::modifier::kShift;
    if (mods & GLFW_MOD_CONTROL) flags |= ui::modifier::kControl;
    if (mods & GLFW_MOD_ALT) flags |= ui::modifier::kOption;
    if (mods & GLFW_MOD_SUPER) flags |= ui::modifier::kCommand;
    // GLFW reports this bit only while its GLFW_LOCK_KEY_MODS input mode is on. Bits not tested
    // here, such as Num Lock, are dropped.
    if (mods & GLFW_MOD_CAPS_LOCK) flags |= ui::modifier::kAlphaShift;
    return flags;
}

}  // namespace host
