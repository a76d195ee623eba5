#pragma once

// Draws a view tree's display list with OpenGL ES 3.0: filled and stroked (rounded)
// rectangles in a colour or a vertical gradient, images (tinted or not), glyph quads from the text
// atlas, nested clips, and the 3D content of scene views through the scene renderer it is given.
// GPU copies of images and atlas pages are cached by identity and version and released when their
// owners go. Made, used and destroyed with its context current, on the UI thread.
//
// Quads are batched per texture into one vertex stream per frame; colours are blended
// premultiplied. Axis-aligned rectangular clips use the scissor box, others the stencil buffer
// too, so the framebuffer drawn into needs a stencil buffer for those: each pixel counts the open
// clips it lies outside of, and only pixels at zero are drawn.

#include <cstddef>
#include <memory>

#include "platform/render/Renderer.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/ScenePreparer.h"

namespace render {

// What the last frame cost, for tests and benchmarks.
struct ViewTreeFrameStats {
    std::size_t drawCalls = 0;
    std::size_t quads = 0;
    std::size_t scenes = 0;
    // Pixels inside the box drawn (all of the frame unless it is kept).
    std::size_t drawnPixels = 0;
};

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
    //
    // GL state afterwards: the framebuffers bound are the caller's; viewport all of `width` x
    // `height`; blending, scissor, stencil and depth tests off; blend function (ONE, ZERO);
    // all colour channels and stencil bits writable; no program, vertex array or array buffer
    // bound; texture unit 0 active without a texture; unpack alignment 4.
    bool draw(const ui::DisplayList& list, int width, int height, double time);

    // Whether the framebuffer drawn into keeps what the last draw left in it (an offscreen one
    // nobody else draws into). Then each draw redraws only the pixels that can differ from the
    // last frame: where the display list changed and where scene views' scenes did. Off by
    // default; a framebuffer that lost its contents needs forgetFrame().
    void setKeepsFrame(bool keeps);
    // The next draw redraws everything.
    void forgetFrame();

    // 3D content is rendered at this fraction of its pixel size (0.1 to 1) and scaled into its
    // view with linear filtering; 1 (the default) draws it straight into the framebuffer.
    void setSceneResolutionScale(double scale);
    double sceneResolutionScale() const;

    // Textures held for images and for glyph atlas pages.
    std::size_t imageTextureCount() const;
    std::size_t atlasTextureCount() const;
    const ViewTreeFrameStats& lastFrameStats() const;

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
