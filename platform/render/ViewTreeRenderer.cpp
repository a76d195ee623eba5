#include "platform/render/ViewTreeRenderer.h"

#include <memory>
#include <utility>

#include "platform/core/RunLoop.h"
#include "platform/render/GlHeaders.h"

namespace render {

struct ViewTreeRenderer::Impl {
    explicit Impl(Renderer& renderer) : scenes(renderer) {}
    Renderer& scenes;
};

ViewTreeRenderer::ViewTreeRenderer(Renderer& scenes) : impl_(std::make_unique<Impl>(scenes)) {}

ViewTreeRenderer::~ViewTreeRenderer() = default;

bool ViewTreeRenderer::draw(const ui::DisplayList& list, int width, int height, double /*time*/) {
    // First cut: the clear colour only; the commands come next.
    glViewport(0, 0, width, height);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    return glGetError() == GL_NO_ERROR;
}

void RendererScenePreparer::prepare(const ui::ScenePreparation& preparation,
                                    Completion completion) {
    // One completion for all parts: it fires when the last of them has reported.
    struct Pending {
        int remaining = 0;
        bool success = true;
        Completion completion;
    };
    auto pending = std::make_shared<Pending>();
    pending->completion = std::move(completion);
    pending->remaining = static_cast<int>(preparation.scenes.size()) + 1;
    auto done = [pending](bool success) {
        pending->success = pending->success && success;
        if (--pending->remaining == 0 && pending->completion) pending->completion(pending->success);
    };
    for (const auto& scene : preparation.scenes) {
        if (scene) {
            renderer_.prepare(*scene, done);
        } else {
            core::RunLoop::main().async([done] { done(true); });
        }
    }
    renderer_.prepare(preparation.nodes, done);
}

}  // namespace render
