#pragma once

// A theme's recipe: how the generator builds its scenes, read from recipe.json5 beside the
// theme's hand-written files. It names the characters' font and shape, their materials, the
// stage's background, surface and lights, and, for a theme that has animation scenes of its
// own, the stored animations and effect nodes (a theme without them uses its animation base
// theme's). The layout every stage shares (camera, light directions, node names) is fixed in
// StageScene; the file's format is described in resources/themes/README.md.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "tools/scenegen/GlyphExtruder.h"

namespace assetgen::themes {

// A procedural picture used as a material's colour texture.
struct TextureRecipe {
    // "wood", "brushed", "opal", "mottle" or "glow".
    std::string kind;
    glm::vec3 light{1.0f};
    glm::vec3 dark{0.0f};
    std::uint64_t seed = 1;
};

struct MaterialRecipe {
    std::string name;
    glm::vec4 baseColor{1.0f};
    float metallic = 0.0f;
    float roughness = 0.5f;
    glm::vec3 emissive{0.0f};
    std::optional<TextureRecipe> texture;
    // "standard" (the default), "wireframe", "normalColor" or "depthColor".
    std::string look = "standard";
};

struct BumpRecipe {
    float amplitude = 0.15f;  // how far the surface moves in and out
    float wavelength = 1.2f;  // size of the bumps
    float maxEdge = 0.3f;     // the front half is split until no edge is longer (the back
                              // half until none is twice as long)
    std::uint64_t seed = 1;
};

struct CharacterRecipe {
    std::string font;  // path below the font folder
    float depth = 2.0f;
    float bevelWidth = 0.2f;
    float bevelDepth = 0.2f;
    int bevelSegments = 4;
    float tolerance = 0.03f;  // curve flattening, scene units
    scenegen::TexCoordMode texCoords = scenegen::TexCoordMode::planar;
    // Side bearings are capped at this (scene units), which tightens monospaced faces.
    float maxSideBearing = 100.0f;
    float tracking = 0.0f;  // added to every advance
    // The state1 models take these in turn, in model order; the dim zero takes `dim`.
    std::vector<MaterialRecipe> materials;
    MaterialRecipe dim;
    std::optional<BumpRecipe> bumps;
};

struct LightRecipe {
    glm::vec3 color{1.0f};
    float intensity = 1000.0f;  // the renderer's units
};

struct StageRecipe {
    glm::vec3 background{0.0f};
    MaterialRecipe plane;
    float planeRadius = 24.0f;  // in the units of the characters (a full-height row's scale)
    bool planeGrid = false;     // rings and spokes close together, for a wireframe look
    LightRecipe key, fill, rim, ambient;
    glm::vec3 accentColor{1.0f};
    glm::vec3 glowColor{1.0f};
};

// Keyframes of one stored animation; the channels given share `times`. Rotations are Euler
// angles in degrees (x, then y, then z). Smooth clips are resampled at 60 frames a second along
// monotone curves, so they never overshoot the values written here.
struct ClipRecipe {
    std::string name;
    std::vector<float> times;
    std::vector<glm::vec3> translation;
    std::vector<glm::vec3> rotation;
    std::vector<glm::vec3> scale;
    bool isSmooth = true;
};

struct EffectsRecipe {
    std::vector<MaterialRecipe> sparkles;  // taken in turn by the sparkles
    int sparkleCount = 16;
    float sparkleSize = 0.3f;
    MaterialRecipe ring;
    std::vector<ClipRecipe> clips;
};

struct AnimationRecipe {
    // Present when the theme has its own Animation-Text scene.
    std::optional<std::vector<ClipRecipe>> textClips;
    // Present when the theme has its own Animation-Effects scene.
    std::optional<EffectsRecipe> effects;
};

struct ThemeRecipe {
    CharacterRecipe characters;
    StageRecipe stage;
    AnimationRecipe animations;
};

// The error says "where: what", e.g. "characters.depth: expected a number".
core::Result<ThemeRecipe> parseRecipe(std::string_view json5);

}  // namespace assetgen::themes
