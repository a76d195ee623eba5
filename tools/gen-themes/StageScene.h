#pragma once

// The main scene of a theme (Main.glb): the stage every theme shares in layout and the recipe
// colours in. Nodes (the names the app looks up):
//   cameraContainer         at kCameraEye, turned to look at the origin
//     camera                perspective, kFieldOfView high
//   rotatingContent         the part a drag turns and the first run spins
//     numberContainer       at the middle of the band where rows appear (kRowCentreY)
//       fxBurst, fxRing     empty anchors effects are attached to and scaled with
//     plane                 the round stage surface under the rows, top at kPlaneY, texture
//                           coordinates 0...1 across it
//     floorGlow             a soft spot of light on the plane, transparent until an event
//                           fades it in
//   keyLight                directional, casts the shadow
//   fillLight, rimLight     directional
//   ambientLight            ambient
//   accentLight             a point light of intensity 0 that events flash
//   audioNode               the node sounds play through
// The scene's background colour is stored as written in the recipe.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "tools/gen-themes/ThemeRecipe.h"

namespace assetgen::themes {

struct StageLayout {
    static constexpr float kFieldOfView = 30.0f;  // degrees, vertical
    static const glm::vec3 kCameraEye;
    // Where rows appear: the primary view fits rows between 15 % and 43 % of its height from
    // the top, measured in the plane through the origin facing the camera.
    static float rowCentreY();
    // The height a row may take there; rows are scaled by it over the characters' 8.1.
    static float rowBandHeight();
    static float planeY();
};

std::vector<std::uint8_t> mainScene(const StageRecipe& recipe);

}  // namespace assetgen::themes
