#pragma once

// The animation scenes of a theme that has its own (a theme without them uses its animation
// base theme's):
// - Animation-Text.glb: the stored animations of characters and rows, one empty node per clip
//   named after it ("Text-In-Out", "Text-Out-In", "Text-Pop") carrying one glTF animation of
//   the same name. The app copies a clip onto a character's or row's node, so the keyframes are
//   the values that node takes (its resting values are the identity). glTF cannot animate
//   opacity, so "fading away" is a collapse of the scale towards zero (never exactly zero,
//   which would leave no normals to light).
// - Animation-Effects.glb: the clips the theme's events start on stage nodes (for example
//   "Burst-Bloom" on the fxBurst anchor) and the nodes events clone onto those anchors:
//   "SparkleBurst" (small glowing gems around a flattened sphere of radius about 1, spread
//   outwards as their anchor's scale grows) and "CopyRing" (a thin glowing ring of radius 1).

#include <cstdint>
#include <vector>

#include "tools/gen-themes/ThemeRecipe.h"
#include "tools/scenegen/GltfDocument.h"

namespace assetgen::themes {

// The clips every Animation-Text scene holds.
inline constexpr const char* kTextClipNames[] = {"Text-In-Out", "Text-Out-In", "Text-Pop"};

// Keyframes for a clip: smooth clips resampled at 60 per second along monotone curves that
// ease at both ends; rotations as quaternions (Euler angles applied z, then y, then x, as the
// scene graph does), never more than 30 degrees apart.
scenegen::Keyframes bakeClip(const ClipRecipe& clip);

std::vector<std::uint8_t> textScene(const std::vector<ClipRecipe>& clips);
std::vector<std::uint8_t> effectsScene(const EffectsRecipe& effects);

}  // namespace assetgen::themes
