#pragma once

// The "monster" theme's surface shader modifier: surfaces turned away from a fixed light (at
// (3, 5, 10), aimed at the origin) get 12 % darker, so the flat-shaded models keep some shape.
// The text is the body of the renderer's surface stage: it reads and changes `surface.normal`
// (view space) and `surface.diffuse`, and reads `u_inverseViewTransform`.

#include <string_view>

#include "app/display/Theme.h"
#include "platform/scene/Node.h"

namespace calc {

extern const std::string_view kMonsterCustomShader;

inline constexpr std::string_view kMonsterThemeId = "monster";

bool usesMonsterShader(const Theme& theme);
// Gives the first material of `node` and of every node below it that has a geometry the
// modifier.
void applyMonsterShader(const scene::Node& node);

}  // namespace calc
