#pragma once

// The character models of a theme's number scene (Numbers.glb): one extruded, bevelled glyph
// per character a row can show, named "text-" + character name + "-state1", plus the dimmer
// "text-0-state0" that a lone zero shows.
//
// Geometry conventions, the same for every theme (a row scales characters by its height over
// 8.1 and places them side by side by the width of their bounding boxes):
// - Units: the digits' height (the font's typical digit top above its baseline, scaled) is
//   kCapHeight = 8.1; the baseline lies at y = -4.05, so the digits' box is centred on y = 0.
// - The period, the comma, the percent sign and "e" sit on that baseline as the font draws
//   them; plus, minus, multiply, equals and slash are centred on y = 0 (the digits' middle).
// - Each model's bounding box (the node extra "boundingBox") is its advance box: the font's
//   advance width (side bearings capped by the recipe's maxSideBearing, plus its tracking),
//   centred on x = 0; in y it spans at least the digits' box, in z the solid's depth, which is
//   centred on z = 0. The ink sits inside the box where the font puts it.
// - Front faces look down +z at the camera; the solid spans z from -depth/2 to depth/2.
// - 16-bit indices; every model of a theme shares one material per recipe entry.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "tools/gen-themes/ThemeRecipe.h"
#include "tools/scenegen/Mesh.h"

namespace assetgen::themes {

inline constexpr float kCapHeight = 8.1f;

struct CharacterGlyph {
    std::string_view name;  // "5", "plus", ...
    // Characters of the font to try, the first one it has is used ("−" before "-").
    std::u32string_view codepoints;
    bool isCentred;  // on the digits' middle rather than on the baseline
};

// Digits 0 to 9, then plus, minus, multiply, slash, period, comma, equals, percent and e.
const std::vector<CharacterGlyph>& characterGlyphs();

// "text-" + name + "-state" + state.
std::string modelName(std::string_view name, int state);

struct CharacterModel {
    std::string name;
    scenegen::Mesh mesh;
    scenegen::Bounds box;  // the advance box
};

// The models in characterGlyphs() order, or why the font cannot make them.
core::Result<std::vector<CharacterModel>> buildCharacters(const CharacterRecipe& recipe,
                                                          const std::filesystem::path& font);

// The number scene's file bytes.
std::vector<std::uint8_t> numbersScene(const std::vector<CharacterModel>& models,
                                       const CharacterRecipe& recipe);

}  // namespace assetgen::themes
