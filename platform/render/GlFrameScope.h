#pragma once

// What a draw procedure owes its caller: the framebuffers it found bound are bound again when it
// is done, and a GL error counts as its own only when it happened during it.

#include "platform/render/GlHeaders.h"

namespace render {

class GlFrameScope {
public:
    // Forgets errors left by earlier GL calls and notes the bound framebuffers.
    GlFrameScope();
    GlFrameScope(const GlFrameScope&) = delete;
    GlFrameScope& operator=(const GlFrameScope&) = delete;

    GLuint savedDraw() const { return savedDraw_; }
    GLuint savedRead() const { return savedRead_; }
    // Binds the noted framebuffers again.
    void restoreFramebuffers() const;
    // False, with "<what> failed with GL error <code>" logged, when the GL reports an error.
    bool checkErrors(const char* what) const;

private:
    GLuint savedDraw_ = 0;
    GLuint savedRead_ = 0;
};

}  // namespace render
