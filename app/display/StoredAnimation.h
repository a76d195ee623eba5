#pragma once

// Starting one of the theme's stored animations ("Text-In-Out", "Text-Pop", ...) on one node,
// as rows, groups and the primary view do for characters: only speed and blend-in are set, the
// rest keeps the defaults of an action that names nothing else.

#include <string>
#include <string_view>

#include "app/display/Animation.h"

namespace calc {

// The stored animations the display uses.
inline constexpr std::string_view kTextInOut = "Text-In-Out";
inline constexpr std::string_view kTextOutIn = "Text-Out-In";
inline constexpr std::string_view kTextPop = "Text-Pop";

// Does nothing when the theme stores no animation of that name.
void startStoredAnimation(Animation& player, std::string_view name, const scene::NodePtr& target,
                          const std::string& key, double speed, double blendInDuration = 0);

}  // namespace calc
