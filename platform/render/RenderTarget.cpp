/*
 * Allocates the offscreen colour and depth-stencil buffers a scene is drawn into, and on demand a
 * plain texture to resolve them into. Both methods build new objects in locals and move them into
 * the members only once GL reports them complete, so a failure leaves the earlier objects usable.
 * The resolve texture follows the size of the main buffers, so ensure must succeed before
 * ensureResolveTexture. When either one allocates, it leaves framebuffer 0 bound.
 */
#include "platform/render/RenderTarget.h"

#include <algorithm>

#include "platform/render/RenderLog.h"

namespace render {

bool RenderTarget::ensure(int width, int height, int samples) {
    // Grows only, so a view whose frame moves or shrinks does not reallocate every frame.
    if (framebuffer_ && width <= width_ && height <= height_ && samples == requestedSamples_) {
        return true;
    }
    // Each side keeps its larger value: 800x600 asked to hold 400x900 becomes 800x900.
    width = std::max(width, framebuffer_ ? width_ : 0);
    height = std::max(height, framebuffer_ ? height_ : 0);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a GL limit of 4, a request for 8 gives 4 and a request for 0 gives 1.
    int used = std::clamp(samples, 1, std::max(maxSamples, 1));
    // Zero samples is how GL is asked for ordinary single-sampled storage.
    GLsizei glSamples = used > 1 ? used : 0;

    GlRenderbuffer color = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, color.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, glSamples, GL_RGBA8, width, height);
    GlRenderbuffer depth = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, depth.get());
    // Stencil marks where shadows fall on a kept stage picture.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, glSamples, GL_DEPTH24_STENCIL8, width,
                                     height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    GlFramebuffer framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depth.get());
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        renderLog().error("Scene framebuffer of %dx%d with %d samples is incomplete", width, height,
                          used);
        return false;
    }
    framebuffer_ = std::move(framebuffer);
    color_ = std::move(color);
    depth_ = std::move(depth);
    width_ = width;
    height_ = height;
    samples_ = used;
    // The unclamped request is kept for the early return; comparing with the clamped count would
    // reallocate on each call that asks for more than GL offers.
    requestedSamples_ = samples;
    return true;
}

bool RenderTarget::ensureResolveTexture() {
    // Fails to match after ensure has grown the buffers, so the texture is made again at the new
    // size.
    if (resolveTexture_ && resolveWidth_ == width_ && resolveHeight_ == height_) return true;
    GlTexture texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The texture has one level, and the default minifying filter would need mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    GlFramebuffer framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.get(), 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        renderLog().error("Resolve texture of %dx%d is incomplete", width_, height_);
        return false;
    }
    resolveTexture_ = std::move(texture);
    resolveFramebuffer_ = std::move(framebuffer);
    resolveWidth_ = width_;
    resolveHeight_ = height_;
    return true;
}

}  // namespace render
