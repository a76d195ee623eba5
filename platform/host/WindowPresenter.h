#pragma once

// Draws a window's view tree into the framebuffer a host has bound: it owns the scene renderer
// and the view-tree renderer of the current GL context and, for its lifetime, installs the
// renderer's preparer for scene views. Hosts make one once their context is current, tick the
// run loop, then call present() each frame; the context, its framebuffer and the clock stay
// theirs.

#include <memory>

#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/ViewTreeRenderer.h"
#include "platform/ui/ScenePreparer.h"
#include "platform/ui/Window.h"

namespace host {

// Whether the pixels of the last frame are there for the next one, so that it redraws only
// what changed.
enum class FrameKeeping {
    // Every frame is drawn whole.
    none,
    // The framebuffer bound at present() keeps its pixels between frames (an offscreen one).
    boundFramebuffer,
    // Frames are drawn into a framebuffer of the presenter's, then copied to the one bound (a
    // window's, which holds nothing certain after a swap).
    ownFramebuffer,
};

class WindowPresenter {
public:
    // Needs a current GL ES 3.0 context.
    explicit WindowPresenter(FrameKeeping keeping = FrameKeeping::none);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Lays the window out, builds its display list and draws it into `widthPx` x `heightPx`
    // pixels; scene views show their state at `time`. False (logged) on a GL failure.
    bool present(ui::Window& window, int widthPx, int heightPx, double time);
    // The kept pixels are gone (the bound framebuffer was made anew): the next frame is drawn
    // whole.
    void forgetFrame();

private:
    bool draw(ui::Window& window, int widthPx, int heightPx, double time);

    FrameKeeping keeping_;
    render::RenderTarget kept_;
    bool hasPresented_ = false;
    // Declared in the order they must be made; they go in reverse.
    std::unique_ptr<render::Renderer> scenes_;
    std::unique_ptr<render::ViewTreeRenderer> views_;
    std::unique_ptr<ui::ScopedScenePreparer> preparer_;
};

// The colour the frame is cleared to: the window's background over black (the window is the
// bottom of everything).
ui::Color clearColorFor(const ui::Window& window);

}  // namespace host
