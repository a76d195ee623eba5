#pragma once

// A theme's main scene with a row of its characters standing in the number container, framed as
// the calculator frames it on a phone screen: what theme-picture draws and theme-contrast
// measures. Failures are written to `err` as "calc-cli: ..." lines.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/display/Theme.h"
#include "platform/scene/Node.h"

namespace calc::cli {

struct ThemeStage {
    // Keeps the scene alive.
    ThemePtr theme;
    scene::NodePtr camera;
    // Already in the scene; hide it for a picture of the empty stage.
    scene::NodePtr row;
    // The picture to render: the asked width and at least a phone's height for it.
    int width = 0;
    int renderHeight = 0;
    // The row's middle, in pixels from the picture's top.
    float rowMiddle = 0;
};

// What the stage commands take: a theme id and other positional words, `--size WxH` (pixels)
// and `--text CHARACTERS` (the row).
struct StageArguments {
    std::vector<std::string> positional;
    int width = 390;
    int height = 844;
    std::string text;
};
// Reads args over the defaults in `arguments`; the usage error's exit status when they are bad.
std::optional<int> readStageArguments(const std::vector<std::string>& args,
                                      StageArguments& arguments, std::ostream& err);

// `minHeight` is the height the caller will cut out of the rendered picture.
std::optional<ThemeStage> stageTheme(const std::string& themeId, const std::string& text, int width,
                                     int minHeight, std::ostream& err);

}  // namespace calc::cli
