// Feeds arbitrary bytes to the glTF loader (binary and text files alike) and, when a scene comes
// out, walks it the way the renderer and the app would: presentation values, world transforms,
// bounding boxes, and a few moments of every imported animation.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/scene/GltfLoader.h"

namespace {

void exercise(const scene::NodePtr& node) {
    for (const auto& key : node->animationKeys()) {
        if (auto player = node->animationPlayer(key)) {
            auto copy = scene::AnimationPlayer::make(player->animation()->copy());
            node->addAnimationPlayer(copy, key + "-copy");
            copy->play();
        }
    }
    (void)node->boundingBox();
    if (node->geometry) {
        for (std::size_t i = 0; i < node->geometry->elements().size(); ++i) {
            const auto& element = node->geometry->elements()[i];
            for (std::size_t k = 0; k < element.indexCount(); ++k) {
                if (element.index(k) >= node->geometry->vertices().positions.size()) std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        core::setStderrLogEnabled(false);
        return true;
    }();
    (void)quiet;
    core::ScopedRunLoop scoped;
    auto result = scene::GltfLoader::loadBytes(std::span(data, size));
    if (!result) return 0;
    auto root = result->scene->rootNode();
    exercise(root);
    for (const auto& node : root->childNodes([](const scene::Node&) { return true; })) {
        exercise(node);
    }
    for (double t : {0.0, 0.3, 1.7}) {
        scoped.loop().advance(t);
        root->visitPresentation(scoped.loop().now(), glm::mat4(1.0f),
                                [](const scene::Node&, const scene::NodePresentation&,
                                   const glm::mat4&) { return true; });
    }
    return 0;
}
