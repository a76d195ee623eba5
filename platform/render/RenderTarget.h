#pragma once

// The framebuffer a scene is drawn into before it is copied to the caller's framebuffer: a
// multisampled colour buffer (RGBA8) and depth buffer, resolved by a blit. Multisample resolves
// must keep the rectangle in place, so the target is as large as the viewport's far corner and
// the scene is drawn at the viewport's own position.

#include "platform/render/GlObjects.h"

namespace render {

class RenderTarget {
public:
    // Storage for at least `width` x `height` pixels with `samples` samples (clamped to what
    // the GL offers; 1 for none). False when the framebuffer cannot be made.
    bool ensure(int width, int height, int samples);
    GLuint framebuffer() const { return framebuffer_.get(); }
    int samples() const { return samples_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // A single-sampled texture of the same size to resolve into, for compositing the scene
    // with an opacity; made on first use.
    bool ensureResolveTexture();
    GLuint resolveFramebuffer() const { return resolveFramebuffer_.get(); }
    GLuint resolveTexture() const { return resolveTexture_.get(); }

private:
    GlFramebuffer framebuffer_;
    GlRenderbuffer color_;
    GlRenderbuffer depth_;
    GlFramebuffer resolveFramebuffer_;
    GlTexture resolveTexture_;
    int resolveWidth_ = 0;
    int resolveHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    int requestedSamples_ = 0;
};

}  // namespace render
