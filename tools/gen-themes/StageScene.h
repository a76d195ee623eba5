#pragma once

// The main scene of a theme (Main.glb): the stage every theme shares in layout and the recipe
// colours in. Nodes (the names the app looks up):
//   cameraContainer         at StageLayout::cameraEye(), turned to look at the origin
//     camera                perspective, kFieldOfView high
//   rotatingContent         the part a drag turns and the first run spins
//     numberContainer       at the middle of the band where rows appear, scaled by the row
//                           scale, so what hangs below it is sized like a full-height row
//       fxBurst, fxRing     empty anchors effects are attached to and scaled with
//     plane                 the stage: a round drum whose top (kPlaneTop) lies under the rows,
//                           texture coordinates 0...1 across it
//     planeFill             wireframe planes only: a dark solid just inside the drum's lines
//     floorGlow             a soft spot of light on the plane, transparent until an event
//                           fades it in
//   keyLight                directional, casts the shadow
//   fillLight, rimLight     directional
//   ambientLight            ambient
//   accentLight             a point light of intensity 0 that events flash
//   audioNode               the node sounds play through
// The scene's background colour is stored as written in the recipe.
//
// Why the stage is this big: when a theme is prepared, the app leaves four copies of the "0"
// model and four of the "," standing at the scene's root near (0, 0, -3.5). The drum is thick
// and its top high enough to hide them, also when a drag tilts the stage, so the camera stands
// far enough back that rows still float above that top; a full-height row is then
// rowScale() x 8.1 units tall.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "tools/gen-themes/ThemeRecipe.h"

namespace assetgen::themes {

struct StageLayout {
    static constexpr float kFieldOfView = 30.0f;  // degrees, vertical
    static constexpr float kPitch = 14.0f;        // degrees the camera looks down
    static constexpr float kPlaneTop = 5.8f;
    static constexpr float kPlaneBottom = -9.0f;
    // How far a full-height row floats above the plane, in row units.
    static constexpr float kFloatGap = 0.5f;
    // How far a drag tilts the stage at most (degrees about x and about y).
    static constexpr float kMaxTiltX = 23.0f;
    static constexpr float kMaxTiltY = 15.0f;

    static glm::vec3 cameraEye();
    // The primary view fits rows between 15 % and 43 % of its height from the top, measured in
    // the plane through the origin that faces the camera: this is that band's middle and the
    // scale of a row that fills its height.
    static float rowCentreY();
    static float rowScale();
};

std::vector<std::uint8_t> mainScene(const StageRecipe& recipe);

}  // namespace assetgen::themes
