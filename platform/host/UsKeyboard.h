#pragma once

// The keys of a US keyboard as key presses: HID usage codes, the characters a key types with
// and without Shift, and key names for scripts ("Return", "KeypadPlus", a single character).
// Option, Control and Command are carried as flags only; they change no characters, as on a
// PC keyboard. Turning real keyboard events into presses is left to the hosts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/KeyPress.h"

namespace host {

// The press of the key that types `character` (printable ASCII, tab, return), with Shift added
// when the keyboard needs it ("%" is Shift+5). None for characters the keyboard does not have.
std::optional<ui::KeyPress> keyPressForCharacter(char character);

// The press of the key named `name` with `modifiers` held: a single character as above (Shift
// in `modifiers` then types the shifted character, "5" with Shift gives "%"), or one of Return,
// Enter (the keypad's), Escape, Backspace, Tab, Space, Clear, KeypadPlus, KeypadMinus,
// KeypadMultiply, KeypadDivide, KeypadEquals, KeypadPeriod, Keypad0...Keypad9 (case does not
// matter for these). Keypad keys carry the numeric-pad flag. None for an unknown name.
std::optional<ui::KeyPress> keyPressForName(std::string_view name, std::uint64_t modifiers = 0);

// What the key with `usageCode` types, shifted or not; empty for keys that type nothing.
std::string charactersForUsage(std::uint32_t usageCode, bool shifted);

// Whether `usageCode` is a key of the numeric keypad.
bool isKeypadUsage(std::uint32_t usageCode);

}  // namespace host
