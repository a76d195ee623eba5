#pragma once

// The scene properties glTF 2.0 has no field for, and where scene files carry them: in the
// "extras" objects of the glTF elements named below. This list is the whole contract between
// the asset generator and the loader; anything else in "extras" is ignored, and a field of the
// wrong type is ignored with a warning.
//
// scenes[i].extras (the scene that is loaded)
//   "backgroundColor"    [r, g, b] or [r, g, b, a], components 0...1 (alpha 1 when absent)
//   "backgroundTexture"  integer, index into "textures"; shown instead of the colour
//
// nodes[i].extras
//   "hidden"       boolean, default false: the node and its subtree are not drawn
//   "opacity"      number 0...1, default 1
//   "castsShadow"  boolean, default true
//   "soundNode"    boolean, default false: the node the scene's sounds are played through
//   "boundingBox"  {"min": [x, y, z], "max": [x, y, z]}: the node's local bounds, used instead of
//                  those of its geometry and children (a character's advance box, which is wider
//                  than its ink)
//
// KHR_lights_punctual lights[i].extras
//   "intensity"    number, the intensity in the renderer's units (1000 = a normal light);
//                  without it the extension's own intensity is taken as it is
//   "type"         "ambient" makes the light an ambient light (the extension has none)
//   "castsShadow"  boolean, default false
//
// materials[i].extras
//   "multiply"         object, a layer multiplied over the lit surface:
//       "texture"            integer, index into "textures"
//       "color"              [r, g, b] or [r, g, b, a], used without a texture (default white)
//       "intensity"          number 0...1, default 1
//       "contentsTransform"  [a, b, c, d, tx, ty]: u' = a u + c v + tx, v' = b u + d v + ty
//   "shaderModifiers"  object: "surface" string, GLSL run at the surface stage
//   "look"             "standard" (default), "wireframe", "normalColor" or "depthColor"
//
// Imported animations: every glTF animation becomes, on each node it moves, one stopped player
// (a keyframe animation, or a group of them when several properties move) stored under the
// animation's key: its "name", or "animation-" followed by its index when the name is empty
// or used by an earlier animation of the file. Keys keep the file's order of animations.

#include <string_view>

namespace scene::gltf_extras {

// Scene.
constexpr std::string_view kBackgroundColor = "backgroundColor";
constexpr std::string_view kBackgroundTexture = "backgroundTexture";
// Node.
constexpr std::string_view kHidden = "hidden";
constexpr std::string_view kOpacity = "opacity";
constexpr std::string_view kCastsShadow = "castsShadow";
constexpr std::string_view kSoundNode = "soundNode";
constexpr std::string_view kBoundingBox = "boundingBox";
constexpr std::string_view kMin = "min";
constexpr std::string_view kMax = "max";
// Light.
constexpr std::string_view kIntensity = "intensity";
constexpr std::string_view kType = "type";
constexpr std::string_view kAmbient = "ambient";
// Material.
constexpr std::string_view kMultiply = "multiply";
constexpr std::string_view kTexture = "texture";
constexpr std::string_view kColor = "color";
constexpr std::string_view kContentsTransform = "contentsTransform";
constexpr std::string_view kShaderModifiers = "shaderModifiers";
constexpr std::string_view kSurface = "surface";
constexpr std::string_view kLook = "look";
// Animation keys for unnamed or repeated animation names.
constexpr std::string_view kAnimationKeyPrefix = "animation-";

}  // namespace scene::gltf_extras
