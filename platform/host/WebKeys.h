#pragma once

// The browser's KeyboardEvent.code names ("KeyA", "Digit5", "NumpadAdd", "Enter") as GLFW key
// codes, so browser keys take the window host's key table (GlfwKeys.h) to usage codes. The
// code names a physical key whatever the layout, as GLFW's key codes do.

#include <string_view>

namespace host {

// GLFW_KEY_UNKNOWN for a code GLFW has no key for.
int glfwKeyForDomCode(std::string_view code);

// The KeyboardEvent's modifier flags (shift 1, control 2, alt 4, meta 8, caps lock 16) as GLFW
// mod bits.
int glfwModsForDomFlags(int flags);

}  // namespace host
