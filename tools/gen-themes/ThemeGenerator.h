#pragma once

// Makes one theme of the catalogue: reads its sources (resources/themes/<id>/: the description,
// colour and animation files, written by hand, and recipe.json5), checks them with the app's
// own decoders and the cross-checks of ThemeCheck, builds its scenes, loads every scene back
// with the app's scene loader, and hands back the bundle files:
//   <id>-theme.json, <id>-colors.json, <id>-animation.json   (copied as written)
//   <id>.scnassets/Numbers.glb, Main.glb                      (always)
//   <id>.scnassets/Animation-Text.glb, Animation-Effects.glb (when the recipe has them)
// A theme with an animation base theme is checked against the base's animation scenes and
// events too, as the app merges them. Output depends on nothing but the inputs it lists.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace assetgen::themes {

// Numbers.glb may not be larger.
inline constexpr std::size_t kNumbersBudget = 1536 * 1024;

struct ThemeSources {
    std::filesystem::path themes;  // holds one folder per theme id
    std::filesystem::path fonts;   // the recipes' font paths are below it
};

struct GeneratedFile {
    std::filesystem::path path;  // relative to the bundle folder
    std::vector<std::uint8_t> bytes;
};

struct ThemeOutput {
    std::vector<GeneratedFile> files;
    // Every file read, for the build's dependency list.
    std::vector<std::filesystem::path> inputs;
};

// The theme's files, or "<file>: what is wrong" for the first problem found.
core::Result<ThemeOutput> generateTheme(const std::string& id, const ThemeSources& sources);

// Writes the files into `bundle` and removes animation scenes the theme no longer has. With a
// `depfile`, also writes "<depTarget>: <inputs>" there for the build.
core::Result<void> writeTheme(const std::string& id, const ThemeSources& sources,
                              const std::filesystem::path& bundle,
                              const std::filesystem::path& depfile = {},
                              const std::string& depTarget = {});

}  // namespace assetgen::themes
