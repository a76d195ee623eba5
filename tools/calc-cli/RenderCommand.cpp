// render: a scene file drawn offscreen to a PNG, with its animations played to a moment.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/RunLoop.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GltfLoader.h"
#include "tools/calc-cli/CliCommand.h"
#include "tools/calc-cli/OffscreenRender.h"
#include "tools/calc-cli/PixelSize.h"

namespace calc::cli {
namespace {

constexpr int kDefaultWidth = 780;
constexpr int kDefaultHeight = 1688;
std::optional<double> parseSeconds(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: for "1.5s" parsing stops at the "s", so nothing is
    // returned. The finiteness check is needed because from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0) {
        return std::nullopt;
    }
    return value;
}

// Starts every animation the file brought along (each player once, however many nodes share
// it).
void playImportedAnimations(const scene::Node& root) {
    std::set<scene::AnimationPlayer*> started;
    auto play = [&](const scene::Node& node) {
        for (const std::string& key : node.animationKeys()) {
            auto player = node.animationPlayer(key);
            if (player && started.insert(player.get()).second) player->play();
        }
    };
    play(root);
    for (const auto& node : root.childNodes([](const scene::Node&) { return true; }))
        play(*node);
}

// A camera in front of and slightly above the scene's bounds, far enough to show all of it.
scene::NodePtr defaultCamera(const scene::Node& root, float aspect) {
    scene::BoundingBox bounds = root.boundingBox();
    glm::vec3 center = bounds.isEmpty ? glm::vec3(0.0f) : bounds.center();
    // Half the diagonal of the bounds is the radius of a sphere around the box. The floor of 0.01
    // keeps the distance and clip planes above zero when the scene is a single point; empty bounds
    // count as a unit sphere at the origin.
    float radius = bounds.isEmpty ? 1.0f : std::max(glm::length(bounds.size()) * 0.5f, 0.01f);
    auto node = scene::Node::make("default camera");
    node->camera = scene::Camera::make();
    node->camera->fieldOfView = 45.0f;
    float halfVertical = glm::radians(45.0f) * 0.5f;
    float halfHorizontal = std::atan(std::tan(halfVertical) * aspect);
    // At radius / sin(half angle) the sphere just touches the sides of the view, so the narrower
    // of the two angles decides, and 1.05 adds a margin. At 780x1688 the horizontal half angle is
    // about 10.8 degrees, which puts the camera about 5.59 radii away.
    float distance = radius / std::sin(std::min(halfVertical, halfHorizontal)) * 1.05f;
    // The sphere spans distance ± radius, so planes at two radii leave one to spare on each side.
    // The half angle is at most 22.5 degrees, which keeps the distance above 2.7 radii and the
    // near plane positive.
    node->camera->zNear = std::max(distance - radius * 2.0f, distance * 0.01f);
    node->camera->zFar = distance + radius * 2.0f;
    glm::vec3 eye = center + glm::normalize(glm::vec3(0.0f, 0.3f, 1.0f)) * distance;
    // lookAt gives the transform from world to camera; a node needs the one from camera to world,
    // hence the inverse.
    node->setTransform(glm::inverse(glm::lookAt(eye, center, glm::vec3(0, 1, 0))));
    return node;
}

// Options and paths may be mixed in any order, and the last use of a repeated option wins. Bad
// arguments end in usageError before anything is loaded; failures to load, find the camera, draw
// or write return 1.
int renderCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> paths;
    int width = kDefaultWidth, height = kDefaultHeight;
    std::optional<std::string> cameraName;
    double time = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--size" || arg == "--camera" || arg == "--time") {
            if (i + 1 >= args.size()) return usageError(err, arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--size") {
                auto size = parsePixelSize(value);
                if (!size) return usageError(err, "--size takes WxH, each 1 to 8192: " + value);
                std::tie(width, height) = *size;
            } else if (arg == "--camera") {
                cameraName = value;
            } else {
                auto seconds = parseSeconds(value);
                if (!seconds) return usageError(err, "--time takes seconds >= 0: " + value);
                time = *seconds;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            // Two leading dashes mark an option, so "--" alone is refused, while "-x" counts as a
            // path.
            return usageError(err, "unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) return usageError(err, "render takes SCENE and OUT");

    // Animations run on a clock of their own, moved straight to the requested moment.
    core::ScopedRunLoop loop;
    auto loaded = scene::GltfLoader::loadFile(paths[0]);
    if (!loaded) {
        err << "calc-cli: cannot load " << paths[0] << ": " << loaded.error() << "\n";
        return 1;
    }
    for (const std::string& warning : loaded->warnings)
        err << "calc-cli: warning: " << warning << "\n";
    const scene::NodePtr& root = loaded->scene->rootNode();
    // The players are started before the clock moves, so that the jump to the requested time
    // carries them along.
    playImportedAnimations(*root);
    loop.loop().advance(time);

    scene::NodePtr camera;
    if (cameraName) {
        camera = root->childNode(*cameraName);
        if (!camera || !camera->camera) {
            err << "calc-cli: " << paths[0] << " has no camera node named " << *cameraName << "\n";
            return 1;
        }
    } else {
        auto cameras = root->childNodes([](const scene::Node& n) { return n.camera != nullptr; });
        // The casts matter: as integers, 780 / 1688 would be 0 and leave the default camera no
        // horizontal angle.
        camera =
            cameras.empty() ? defaultCamera(*root, float(width) / float(height)) : cameras.front();
    }

    render::RenderSettings settings;
    settings.autoenablesDefaultLighting = true;
    auto image = renderOffscreen(*loaded->scene, *camera, width, height, loop.loop().now(),
                                 settings, paths[0], err);
    if (!image) return 1;
    // The output path is first touched here, so a failed load or render leaves an existing file as
    // it was.
    if (!render::writePng(paths[1], *image)) {
        err << "calc-cli: cannot write " << paths[1] << "\n";
        return 1;
    }
    out << "wrote " << paths[1] << " (" << width << "x" << height << ")\n";
    return 0;
}

}  // namespace

// A const at namespace scope is private to its file by default; extern lets the command list in
// another file refer to it.
extern const CliCommand kRenderCommand{
    "render",
    "  render SCENE OUT [--size WxH] [--camera NAME] [--time SECONDS]\n"
    "                                  draw a glTF scene offscreen to a PNG (default 780x1688,\n"
    "                                  its first camera or one in front of it), with its\n"
    "                                  animations played to SECONDS\n",
    renderCommand};

}  // namespace calc::cli
