// theme-picture: a theme's stage with a row of its characters, rendered offscreen to a PNG.
// The build makes the skin picker's pictures with it; designers use it to look at a theme.

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/core/RunLoop.h"
#include "platform/render/PngWriter.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/calc-cli/OffscreenRender.h"
#include "tools/calc-cli/ThemeStage.h"

namespace calc::cli {
namespace {

struct PictureOptions {
    std::string themeId;
    std::string out;
};

// Rows `top` to `top + height` of `image` (rows run top to bottom).
scene::Image cropRows(const scene::Image& image, int top, int height) {
    scene::Image out;
    out.width = image.width;
    out.height = height;
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    auto first = image.pixels.begin() + std::ptrdiff_t(rowBytes * std::size_t(top));
    out.pixels.assign(first, first + std::ptrdiff_t(rowBytes * std::size_t(height)));
    return out;
}

int themePictureCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    PictureOptions options;
    StageArguments arguments;
    arguments.text = "123";
    if (auto status = readStageArguments(args, arguments, err)) return *status;
    const auto& positional = arguments.positional;
    if (positional.size() != 2) return usageError(err, "theme-picture takes ID and OUT");
    options.themeId = positional[0];
    options.out = positional[1];

    core::ScopedRunLoop loop;
    auto stage =
        stageTheme(options.themeId, arguments.text, arguments.width, arguments.height, err);
    if (!stage) return 1;
    // Cut the picture's window out around the row.
    const int top = std::clamp(int(std::lround(stage->rowMiddle - float(arguments.height) * 0.5f)),
                               0, stage->renderHeight - arguments.height);

    auto rendered =
        renderOffscreen(*stage->theme->mainScene(), *stage->camera, arguments.width,
                        stage->renderHeight, loop.loop().now(), {}, options.themeId, err);
    if (!rendered) return 1;
    const scene::Image image = cropRows(*rendered, top, arguments.height);
    if (!render::writePng(options.out, image)) {
        err << "calc-cli: cannot write " << options.out << "\n";
        return 1;
    }
    out << "wrote " << options.out << " (" << arguments.width << "x" << arguments.height << ")\n";
    return 0;
}

}  // namespace

extern const CliCommand kThemePictureCommand{
    "theme-picture",
    "  theme-picture ID OUT [--size WxH] [--text TEXT]\n"
    "                                  render a theme's stage with a row of its characters\n"
    "                                  (default \"123\", 390x844 pixels) to a PNG\n",
    themePictureCommand};

}  // namespace calc::cli
