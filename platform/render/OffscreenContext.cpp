/*
 * Makes an OpenGL ES 3 context through EGL with no window and gives it a framebuffer object to
 * draw into. create() tries the surfaceless platform first and a 1 x 1 pbuffer second, then checks
 * the GL version and calls allocate(), which resize() uses too. State holds the EGL handles and GL
 * objects and releases whatever part of them was made, so failing steps can simply return. Apart
 * from makeCurrent(), the public methods that issue GL commands expect this context to be current
 * already.
 */
#include "platform/render/OffscreenContext.h"

#include <cstdio>
#include <string_view>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/render/ExtensionList.h"
#include "platform/render/GlObjects.h"
#include "platform/render/Readback.h"
#include "platform/render/RenderLog.h"

namespace render {

namespace {

constexpr int kMaxSide = 16384;

// eglGetError() reports on the latest EGL call of this thread and clears the error, so this must
// run straight after the call that failed.
std::string eglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

core::Result<EGLDisplay> initialise(EGLDisplay display) {
    if (display == EGL_NO_DISPLAY) return core::failure("no EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return core::failure(eglErrorText("eglInitialize"));
    return display;
}

// Displays are initialised once and kept for the process: terminating one unloads the driver,
// so the next context would load it anew, and what the driver keeps for its lifetime would
// look lost to leak checkers.
const core::Result<EGLDisplay>& surfacelessDisplay() {
    // A failure is remembered as well: after one, each later create() in this process goes
    // straight on to the pbuffer.
    static const core::Result<EGLDisplay> result = []() -> core::Result<EGLDisplay> {
        // Asked without a display, EGL lists its client extensions, which can be known before any
        // display is opened.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            return core::failure("no surfaceless EGL platform");
        }
        // The extension is checked first because eglGetProcAddress may return an address even for
        // a function the driver does not support.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return core::failure("no eglGetPlatformDisplayEXT");
        return initialise(
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
    }();
    return result;
}

const core::Result<EGLDisplay>& defaultDisplay() {
    static const core::Result<EGLDisplay> result = initialise(eglGetDisplay(EGL_DEFAULT_DISPLAY));
    return result;
}

const EGLint kContextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                     EGL_NONE};

}  // namespace

// Owns the context, the surface and the framebuffer's GL objects, but not the display, which all
// contexts share. The surface stays EGL_NO_SURFACE for a surfaceless context.
struct OffscreenContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    GlFramebuffer framebuffer;
    GlRenderbuffer color;
    GlRenderbuffer depthStencil;

    bool makeSurfaceless(std::string& error);
    bool makeWithPbuffer(std::string& error);

    // Copes with a half-made state, checking each handle before it is released. The GL objects are
    // reset here because the members' own destructors run after this body, when the context is
    // gone. Afterwards this thread has no current context, even if another one was current before.
    ~State() {
        if (display == EGL_NO_DISPLAY) return;
        EGLDisplay d = display;
        if (context != EGL_NO_CONTEXT) {
            // The framebuffer's GL objects go with the context, while it is current.
            if (eglMakeCurrent(d, surface, surface, context)) {
                framebuffer.reset();
                color.reset();
                depthStencil.reset();
            }
            // A context that is still current would only be marked for deletion, so it is released
            // first.
            eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(d, context);
        }
        if (surface != EGL_NO_SURFACE) eglDestroySurface(d, surface);
    }
};

// Surfaceless: a context without a config or surface; it draws only into framebuffer objects.
bool OffscreenContext::State::makeSurfaceless(std::string& error) {
    State& s = *this;
    const core::Result<EGLDisplay>& found = surfacelessDisplay();
    if (!found) {
        error = found.error();
        return false;
    }
    // Stored before anything is created, since the destructor does nothing without a display and
    // would leave a context behind if a later step failed.
    s.display = *found;
    EGLDisplay d = s.display;
    const char* extensions = eglQueryString(d, EGL_EXTENSIONS);
    // The first extension allows making a context current without a surface; either of the other
    // two allows creating it without a config.
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context") ||
        !(hasExtension(extensions, "EGL_KHR_no_config_context") ||
          hasExtension(extensions, "EGL_MESA_configless_context"))) {
        error = "surfaceless display cannot make configless contexts";
        return false;
    }
    // The bound API is a setting of the thread and decides what kind of context eglCreateContext
    // makes, so it is set here in case other code chose desktop GL.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglErrorText("eglBindAPI");
        return false;
    }
    s.context = eglCreateContext(d, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, kContextAttributes);
    if (s.context == EGL_NO_CONTEXT) {
        error = eglErrorText("eglCreateContext");
        return false;
    }
    if (!eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context)) {
        error = eglErrorText("eglMakeCurrent");
        return false;
    }
    return true;
}

// The default display with a 1 x 1 pbuffer, where the surfaceless platform is missing.
bool OffscreenContext::State::makeWithPbuffer(std::string& error) {
    State& s = *this;
    const core::Result<EGLDisplay>& found = defaultDisplay();
    if (!found) {
        error = found.error();
        return false;
    }
    s.display = *found;
    EGLDisplay d = s.display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglErrorText("eglBindAPI");
        return false;
    }
    // These sizes are minimums for the pbuffer's colour. No depth or stencil is requested, because
    // drawing goes to the framebuffer object from allocate().
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match at all, so the count is tested too.
    if (!eglChooseConfig(d, configAttributes, &config, 1, &count) || count < 1) {
        error = "no EGL config for GL ES 3 pbuffers";
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    s.surface = eglCreatePbufferSurface(d, config, surfaceAttributes);
    if (s.surface == EGL_NO_SURFACE) {
        error = eglErrorText("eglCreatePbufferSurface");
        return false;
    }
    // Uses the same config as the surface, since the two must be compatible to be made current
    // together.
    s.context = eglCreateContext(d, config, EGL_NO_CONTEXT, kContextAttributes);
    if (s.context == EGL_NO_CONTEXT) {
        error = eglErrorText("eglCreateContext");
        return false;
    }
    if (!eglMakeCurrent(d, s.surface, s.surface, s.context)) {
        error = eglErrorText("eglMakeCurrent");
        return false;
    }
    return true;
}

OffscreenContext::OffscreenContext(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defaulted here and not in the header, because deleting a State needs its full definition.
OffscreenContext::~OffscreenContext() = default;

// On success the new context is left current on the calling thread in place of any other. If both
// ways fail, the message carries both reasons.
core::Result<std::unique_ptr<OffscreenContext>> OffscreenContext::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return core::failure("invalid framebuffer size " + std::to_string(width) + "x" +
                             std::to_string(height));
    }
    std::string surfacelessError;
    auto state = std::make_unique<State>();
    if (!state->makeSurfaceless(surfacelessError)) {
        // Replacing the state destroys what the first attempt made before the second begins, so
        // that clean-up cannot release the pbuffer context.
        state = std::make_unique<State>();
        std::string pbufferError;
        if (!state->makeWithPbuffer(pbufferError)) {
            return core::failure("no GL ES 3 context: " + surfacelessError + "; " + pbufferError);
        }
    }
    // The constructor is private, so make_unique cannot call it. From here on the object owns the
    // state, and the early returns below tear everything down.
    std::unique_ptr<OffscreenContext> context(new OffscreenContext(std::move(state)));
    // A context can be current and still not reach a GL ES 3 implementation.
    const GLubyte* version = glGetString(GL_VERSION);
    // A driver may give a newer compatible version than the 3.0 asked for, so a string such as
    // "OpenGL ES 3.2" passes as well.
    if (!version || std::string_view(reinterpret_cast<const char*>(version)).find("OpenGL ES 3") ==
                        std::string_view::npos) {
        return core::failure("the context offers no OpenGL ES 3");
    }
    const GLubyte* renderer = glGetString(GL_RENDERER);
    context->rendererName_ = renderer ? reinterpret_cast<const char*>(renderer) : "";
    if (!context->allocate(width, height)) {
        return core::failure("cannot make a " + std::to_string(width) + "x" +
                             std::to_string(height) + " framebuffer");
    }
    return context;
}

// Without a pbuffer both surfaces are EGL_NO_SURFACE. Bindings and viewport belong to the context,
// so they return as they were last left.
bool OffscreenContext::makeCurrent() {
    return eglMakeCurrent(state_->display, state_->surface, state_->surface, state_->context);
}

// Builds the new framebuffer completely before touching state_, so a failed resize keeps the old
// one with its size and contents. On success the new one is bound, covered by the viewport and
// cleared to transparent black.
bool OffscreenContext::allocate(int width, int height) {
    GlFramebuffer framebuffer = GlFramebuffer::create();
    GlRenderbuffer color = GlRenderbuffer::create();
    GlRenderbuffer depthStencil = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, color.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // Stencil only: the view tree clips with it, and scenes draw into targets of their own with
    // the depths they need. A quarter of a packed depth and stencil buffer.
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil.get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        renderLog().error("Offscreen framebuffer of %dx%d is incomplete", width, height);
        // Binds the framebuffer still held in state_ in place of the incomplete one.
        glBindFramebuffer(GL_FRAMEBUFFER, state_->framebuffer.get());
        return false;
    }
    state_->framebuffer = std::move(framebuffer);
    state_->color = std::move(color);
    state_->depthStencil = std::move(depthStencil);
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

bool OffscreenContext::resize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    // The same size returns early, keeping the contents and leaving the bindings alone.
    if (width == width_ && height == height_) return true;
    return allocate(width, height);
}

unsigned OffscreenContext::framebuffer() const {
    // A change of size makes a new framebuffer object, so a name fetched before it must not be
    // used afterwards.
    return state_->framebuffer.get();
}

void OffscreenContext::bindFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, state_->framebuffer.get());
    glViewport(0, 0, width_, height_);
}

void OffscreenContext::finish() {
    glFinish();
}

scene::Image OffscreenContext::readPixels() {
    // Only the read binding is switched and then put back, so this can be called while drawing
    // goes to another target.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, state_->framebuffer.get());
    scene::Image image = readFramebufferPixels({0, 0, width_, height_});
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return image;
}

}  // namespace render
