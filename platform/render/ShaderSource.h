#pragma once

// The GLSL ES 3.00 text of the renderer's programs: the surface program in its variants
// (looks, textures, alpha mask, an injected surface modifier), the shadow-depth program and the
// textured-rectangle program (background pictures and compositing a translucent scene view).
// Text only; compiling and caching is ProgramCache's job.
//
// Surface shader modifiers
// ------------------------
// A material's surface modifier is GLSL ES 3.00 that runs in the fragment stage after the base
// colour (factor times texture) and the normal are known and before lighting. The text is the
// body of a function; an optional first part ending in a line "#pragma body" is placed at file
// scope instead (helper functions, constants). In scope in the body:
//
//   inout SurfaceInput surface
//     vec4 diffuse         base colour, linear RGB and alpha: the one field the modifier may
//                          change, and the one the renderer reads back
//     vec3 viewNormal      unit surface normal in view space (towards the viewer on both
//                          sides of double-sided surfaces)
//     vec3 worldNormal     the same normal in world space
//     vec3 viewPosition    the fragment's position in view space (the camera looks down -z)
//     vec3 worldPosition   the fragment's position in world space
//     vec2 texCoord        the first texture coordinates
//   in FrameInput frame
//     mat4 viewTransform          world to view
//     mat4 inverseViewTransform   view to world
//     mat4 projectionTransform    view to clip
//     float time                  the frame's run-loop time in seconds
//
// Names starting with "u_", "v_", "a_" or "calc", and "fragColor", are the renderer's own. A
// modifier that does not compile is logged with the compiler's message, and its materials are drawn
// with the standard program instead.

#include <string>
#include <tuple>

#include "platform/scene/Light.h"
#include "platform/scene/Material.h"

namespace render {

// The punctual lights a program is made for: how many, and how many of them are directional
// (those come first in the frame's lights). Directional lights are shaded without the falloff
// of lights that have a place, which software rasterisers would otherwise work out for every
// light, whatever its kind.
struct LightSetup {
    int count = 0;
    int directional = 0;
    // Counts one more punctual light of `type`.
    void add(scene::LightType type) {
        ++count;
        if (type == scene::LightType::directional) ++directional;
    }
    bool operator==(const LightSetup&) const = default;
};

// What makes one surface program differ from another.
struct ProgramKey {
    scene::MaterialLook look = scene::MaterialLook::standard;
    bool hasBaseColorTexture = false;
    bool hasMultiplyTexture = false;
    bool isAlphaMask = false;
    // Punctual lights of the scene, and how many are directional: constants in the program, so
    // both light loops unroll with constant indices (several times cheaper on software
    // rasterisers than a dynamic loop).
    int lightCount = 0;
    int directionalCount = 0;
    // False leaves the shadow lookups out: for surfaces drawn where no shadow can fall, about a
    // third of a lit program's work on software rasterisers.
    bool receivesShadow = true;
    std::string surfaceModifier;

    // Ordered member by member, for the program cache's maps (spelled out: the browser build's
    // library has no three-way comparison of strings).
    bool operator<(const ProgramKey& other) const {
        return std::tie(look, hasBaseColorTexture, hasMultiplyTexture, isAlphaMask, lightCount,
                        directionalCount, receivesShadow, surfaceModifier) <
               std::tie(other.look, other.hasBaseColorTexture, other.hasMultiplyTexture,
                        other.isAlphaMask, other.lightCount, other.directionalCount,
                        other.receivesShadow, other.surfaceModifier);
    }
    bool operator==(const ProgramKey&) const = default;
};

// The key of the program `material` is drawn with under `lights` (a null material
// gives the default material's), with or without the shadow lookups. Wireframe draws lines with
// the standard shading; the normal and depth looks ignore lights, shadows, textures and
// modifiers.
ProgramKey programKeyFor(const scene::Material* material, LightSetup lights,
                         bool receivesShadow = true);

// Vertex attribute locations, shared by every program.
constexpr unsigned kPositionAttribute = 0;
constexpr unsigned kNormalAttribute = 1;
constexpr unsigned kTexCoordAttribute = 2;

// Texture units.
constexpr int kBaseColorUnit = 0;
constexpr int kMultiplyUnit = 1;
constexpr int kShadowUnit = 2;

// The name of the uniform block with the per-frame values (FrameUniforms).
constexpr const char* kFrameBlockName = "FrameData";

std::string surfaceVertexShader();
std::string surfaceFragmentShader(const ProgramKey& key);
std::string shadowVertexShader();
// Depth only, after the surface vertex shader (so depths match the surface program's).
std::string depthFragmentShader();
// After the surface vertex shader: keeps only the fragments where the shadow light is blocked
// (for marking them in the stencil; colour writes are the caller's to mask).
std::string shadowMaskFragmentShader();
std::string shadowFragmentShader();
std::string backgroundVertexShader();
std::string backgroundFragmentShader();

}  // namespace render
