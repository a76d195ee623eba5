#pragma once

// Draws a view tree's display list with OpenGL ES 3.0: filled and stroked (rounded)
// rectangles, images (tinted or not), glyph quads from the text atlas, nested clips, and the
// 3D content of scene views through the scene renderer it is given. GPU copies of images and
// atlas pages are cached by identity and version and released when their owners go. Made,
// used and destroyed with its context current, on the UI thread.

#include <memory>

#include "platform/render/Renderer.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/ScenePreparer.h"

namespace render {

class ViewTreeRenderer {
public:
    // `scenes` draws the scene views' content and must outlive this renderer.
    explicit ViewTreeRenderer(Renderer& scenes);
    ~ViewTreeRenderer();
    ViewTreeRenderer(const ViewTreeRenderer&) = delete;
    ViewTreeRenderer& operator=(const ViewTreeRenderer&) = delete;

    // Draws `list` into the framebuffer bound for drawing, `width` x `height` pixels (the
    // list's size times its scale), clearing it with the list's clear colour first. Scene views
    // show their presentation values at `time`. False (logged) on a GL failure.
    bool draw(const ui::DisplayList& list, int width, int height, double time);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The preparer scene views use once a renderer exists: uploads through `Renderer::prepare`.
class RendererScenePreparer : public ui::ScenePreparer {
public:
    // `renderer` must outlive this preparer (hosts uninstall it before the renderer goes).
    explicit RendererScenePreparer(Renderer& renderer) : renderer_(renderer) {}
    void prepare(const ui::ScenePreparation& preparation, Completion completion) override;

private:
    Renderer& renderer_;
};

}  // namespace render
