#include "tools/calc-cli/ThemeStage.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <glm/glm.hpp>

#include "app/display/ThemeSceneNames.h"
#include "app/display/Themes.h"
#include "platform/scene/ViewProjection.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/calc-cli/PixelSize.h"
#include "tools/themestage/CharacterRow.h"

namespace calc::cli {

std::optional<int> readStageArguments(const std::vector<std::string>& args,
                                      StageArguments& arguments, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--size" || arg == "--text") {
            if (i + 1 >= args.size()) return usageError(err, arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--text") {
                if (value.empty()) return usageError(err, "--text needs characters");
                arguments.text = value;
            } else {
                auto size = parsePixelSize(value);
                if (!size) return usageError(err, "--size takes WxH, each 1 to 8192: " + value);
                arguments.width = size->first;
                arguments.height = size->second;
            }
        } else if (arg.starts_with("--")) {
            return usageError(err, "unknown option " + arg);
        } else {
            arguments.positional.push_back(arg);
        }
    }
    return std::nullopt;
}
namespace {

// How much of the stage's width at the origin's depth the row may take.
constexpr float kRowWidthFraction = 0.8f;
// Models stand centred on y = 0, their baseline this far below.
constexpr float kHalfModelHeight = 4.05f;
// Height over width of the phone screen the stage is framed for.
constexpr double kPhoneAspect = 844.0 / 390.0;

}  // namespace

std::optional<ThemeStage> stageTheme(const std::string& themeId, const std::string& text, int width,
                                     int minHeight, std::ostream& err) {
    ThemeLoadResult loaded = Themes().loadTheme(themeId, ThemeParts::all());
    if (!loaded.theme) {
        err << "calc-cli: " << loaded.theme.error() << "\n";
        return std::nullopt;
    }
    ThemeStage stage;
    stage.theme = *loaded.theme;
    stage.width = width;
    const scene::NodePtr& root = stage.theme->mainScene()->rootNode();
    auto cameras = root->childNodes([](const scene::Node& n) { return n.camera != nullptr; });
    if (cameras.empty()) {
        err << "calc-cli: theme " << themeId << " has no camera\n";
        return std::nullopt;
    }
    stage.camera = cameras.front();

    const auto characters = assetgen::stage::makeCharacterRow(*stage.theme, text);
    if (!characters) {
        err << "calc-cli: " << characters.error() << "\n";
        return std::nullopt;
    }
    stage.row = characters->node;
    const scene::BoundingBox rowBox = stage.row->boundingBox();
    // The stage is framed for a phone screen: render at least that tall.
    stage.renderHeight = std::max(minHeight, int(std::lround(width * kPhoneAspect)));
    auto projection =
        scene::ViewProjection::make(*stage.camera, {0, 0, float(width), float(stage.renderHeight)});
    if (!projection || rowBox.isEmpty) {
        err << "calc-cli: nothing to show for " << themeId << "\n";
        return std::nullopt;
    }
    // The stage's room at the depth of the world origin, as the calculator measures it.
    const float depth = projection->projectPoint({0, 0, 0}).z;
    const glm::vec3 topLeft = projection->unprojectPoint({0, 0, depth});
    const glm::vec3 bottomRight =
        projection->unprojectPoint({float(width), float(stage.renderHeight), depth});
    const float roomWidth = std::abs(bottomRight.x - topLeft.x);
    // The number container is sized so that a row of the models' own height fills the band
    // rows stand in; narrow the row further only when it is too wide for the stage.
    scene::NodePtr holder = root->childNode(ThemeSceneNames::kNumberContainer);
    if (!holder) holder = root;
    const float holderScale = glm::length(glm::vec3(holder->worldTransform()[0]));
    const float widthInHolder = std::max(rowBox.size().x * holderScale, 1e-3f);
    const float scale = std::min(1.0f, kRowWidthFraction * roomWidth / widthInHolder);
    stage.row->setScale(glm::vec3(scale));
    // A narrowed row comes down to stand where a full-size one stands, as in the calculator.
    glm::vec3 position = -rowBox.center() * scale;
    position.y -= kHalfModelHeight * (1 - scale);
    stage.row->setPosition(position);
    holder->addChildNode(stage.row);
    stage.rowMiddle =
        projection->projectPoint(stage.row->convertPositionToWorld(rowBox.center())).y;
    return stage;
}

}  // namespace calc::cli
