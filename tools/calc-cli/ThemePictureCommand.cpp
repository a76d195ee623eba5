// theme-picture: a theme's stage with a row of its characters, rendered offscreen to a PNG.
// The build makes the skin picker's pictures with it; designers use it to look at a theme.

#include <algorithm>
#include <cmath>
#include <ostream>

#include <glm/glm.hpp>

#include "app/display/ThemeSceneNames.h"
#include "app/display/Themes.h"
#include "platform/core/RunLoop.h"
#include "platform/render/PngWriter.h"
#include "platform/scene/ViewProjection.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/calc-cli/OffscreenRender.h"
#include "tools/calc-cli/PixelSize.h"
#include "tools/themestage/CharacterRow.h"

namespace calc::cli {
namespace {

// How much of the stage's width at the origin's depth the row may take.
constexpr float kRowWidthFraction = 0.8f;

struct PictureOptions {
    std::string themeId;
    std::string out;
    int width = 390;
    int height = 844;
    std::string text = "123";
};

// Height over width of the phone screen the stage is framed for.
constexpr double kPhoneAspect = 844.0 / 390.0;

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
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--size" || arg == "--text") {
            if (i + 1 >= args.size()) return usageError(err, arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--text") {
                if (value.empty()) return usageError(err, "--text needs characters");
                options.text = value;
            } else {
                auto size = parsePixelSize(value);
                if (!size) return usageError(err, "--size takes WxH, each 1 to 8192: " + value);
                options.width = size->first;
                options.height = size->second;
            }
        } else if (arg.starts_with("--")) {
            return usageError(err, "unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return usageError(err, "theme-picture takes ID and OUT");
    options.themeId = positional[0];
    options.out = positional[1];

    core::ScopedRunLoop loop;
    ThemeLoadResult loaded = Themes().loadTheme(options.themeId, ThemeParts::all());
    if (!loaded.theme) {
        err << "calc-cli: " << loaded.error << "\n";
        return 1;
    }
    const Theme& theme = *loaded.theme;
    const scene::ScenePtr& stage = theme.mainScene();
    const scene::NodePtr& root = stage->rootNode();
    auto cameras = root->childNodes([](const scene::Node& n) { return n.camera != nullptr; });
    if (cameras.empty()) {
        err << "calc-cli: theme " << options.themeId << " has no camera\n";
        return 1;
    }
    const scene::NodePtr& camera = cameras.front();

    const assetgen::stage::CharacterRow characters =
        assetgen::stage::makeCharacterRow(theme, options.text);
    if (!characters.node) {
        err << "calc-cli: " << characters.error << "\n";
        return 1;
    }
    const scene::NodePtr& row = characters.node;
    const scene::BoundingBox rowBox = row->boundingBox();
    // The stage is framed for a phone screen: render at least that tall, then cut the
    // picture's window out around the row.
    const int renderHeight =
        std::max(options.height, int(std::lround(options.width * kPhoneAspect)));
    auto projection =
        scene::ViewProjection::make(*camera, {0, 0, float(options.width), float(renderHeight)});
    if (!projection || rowBox.isEmpty) {
        err << "calc-cli: nothing to show for " << options.themeId << "\n";
        return 1;
    }
    // The stage's room at the depth of the world origin, as the calculator measures it.
    const float depth = projection->projectPoint({0, 0, 0}).z;
    const glm::vec3 topLeft = projection->unprojectPoint({0, 0, depth});
    const glm::vec3 bottomRight =
        projection->unprojectPoint({float(options.width), float(renderHeight), depth});
    const float roomWidth = std::abs(bottomRight.x - topLeft.x);
    // The number container is sized so that a row of the models' own height fills the band
    // rows stand in; narrow the row further only when it is too wide for the stage.
    scene::NodePtr holder = root->childNode(ThemeSceneNames::kNumberContainer);
    if (!holder) holder = root;
    const float holderScale = glm::length(glm::vec3(holder->worldTransform()[0]));
    const float widthInHolder = std::max(rowBox.size().x * holderScale, 1e-3f);
    const float scale = std::min(1.0f, kRowWidthFraction * roomWidth / widthInHolder);
    row->setScale(glm::vec3(scale));
    row->setPosition(-rowBox.center() * scale);
    holder->addChildNode(row);

    const float rowMiddle =
        projection->projectPoint(row->convertPositionToWorld(rowBox.center())).y;
    const int top = std::clamp(int(std::lround(rowMiddle - options.height * 0.5f)), 0,
                               renderHeight - options.height);

    auto rendered = renderOffscreen(*stage, *camera, options.width, renderHeight, loop.loop().now(),
                                    {}, options.themeId, err);
    if (!rendered) return 1;
    const scene::Image image = cropRows(*rendered, top, options.height);
    if (!render::writePng(options.out, image)) {
        err << "calc-cli: cannot write " << options.out << "\n";
        return 1;
    }
    out << "wrote " << options.out << " (" << options.width << "x" << options.height << ")\n";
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
