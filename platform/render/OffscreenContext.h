#pragma once

// A GL ES 3.0 context without a window, for tests, tools and benchmarks: EGL on the surfaceless
// platform (falling back to the default display with a small pbuffer), with a framebuffer of
// its own (RGBA8 colour, 24-bit depth and 8-bit stencil) that frames are drawn into and read
// back from. It owns the context and that framebuffer; what is drawn is the renderer's job.
// Single-threaded: the context is current on the thread that made it current. The EGL display
// behind the contexts is initialised once and kept for the process.

#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/scene/Texture.h"

namespace render {

class OffscreenContext {
public:
    // A context with a framebuffer of `width` x `height` pixels, current and with that
    // framebuffer bound (viewport covering it) when it returns; or why none could be made.
    static core::Result<std::unique_ptr<OffscreenContext>> create(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool makeCurrent();
    // The GL_RENDERER string, e.g. to tell llvmpipe from a GPU.
    const std::string& rendererName() const { return rendererName_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // Replaces the framebuffer's storage (the contents are lost); false for an empty or too
    // large size.
    bool resize(int width, int height);
    // The GL framebuffer name, to bind it as a draw target.
    unsigned framebuffer() const;
    // Binds the framebuffer for drawing and reading and sets the viewport to all of it.
    void bindFramebuffer();

    // Waits until the GPU has finished every command given so far.
    void finish();
    // The whole framebuffer as RGBA, rows top to bottom.
    scene::Image readPixels();

private:
    struct State;
    explicit OffscreenContext(std::unique_ptr<State> state);
    bool allocate(int width, int height);

    std::unique_ptr<State> state_;
    std::string rendererName_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace render
