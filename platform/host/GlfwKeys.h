#pragma once

// GLFW's key codes and modifier bits as the toolkit's HID usage codes and modifier flags. GLFW
// names keys after their place on a US keyboard whatever the layout, as usage codes do.

#include <cstdint>

namespace host {

// The usage code of GLFW key `key` (GLFW_KEY_*); 0 for keys without one.
std::uint32_t usageForGlfwKey(int key);

// Modifier flags for GLFW's `mods` bits: Shift, Control, Alt as Option, Super as Command and
// Caps Lock as the alpha-shift flag.
std::uint64_t modifierFlagsForGlfwMods(int mods);

}  // namespace host
