#include "platform/render/GlFrameScope.h"

#include "platform/render/RenderLog.h"

namespace render {

GlFrameScope::GlFrameScope() {
#ifndef __EMSCRIPTEN__
    // Bounded: a lost context keeps answering with an error. Browsers make error queries a
    // round trip to the GPU process, so there they are skipped.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
#endif
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    savedDraw_ = static_cast<GLuint>(draw);
    savedRead_ = static_cast<GLuint>(read);
}

void GlFrameScope::restoreFramebuffers() const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, savedDraw_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, savedRead_);
}

bool GlFrameScope::checkErrors(const char* what) const {
#ifndef __EMSCRIPTEN__
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        renderLog().error("%{public}@ failed with GL error %d", what, static_cast<int>(error));
        return false;
    }
#else
    (void)what;
#endif
    return true;
}

}  // namespace render
