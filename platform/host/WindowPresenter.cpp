#include "platform/host/WindowPresenter.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/GlHeaders.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/ShaderProgram.h"
#include "platform/ui/DisplayContext.h"

namespace host {
namespace {

// The GL renderer's name decides the quality unless CALC_RENDER_QUALITY=full asks for the
// full settings (screenshots for the docs on a software rasteriser).
std::string qualityRendererName() {
    const char* quality = std::getenv("CALC_RENDER_QUALITY");
    if (quality && std::string_view(quality) == "full") return {};
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? std::string(name) : std::string();
}

}  // namespace

WindowPresenter::WindowPresenter(FrameKeeping keeping) : keeping_(keeping) {
    const std::string rendererName = qualityRendererName();
    scenes_ = std::make_unique<render::Renderer>(render::recommendedRenderSettings(rendererName));
    views_ = std::make_unique<render::ViewTreeRenderer>(*scenes_);
    views_->setKeepsFrame(keeping != FrameKeeping::none);
    views_->setSceneResolutionScale(render::recommendedSceneResolutionScale(rendererName));
    preparer_ = std::make_unique<ui::ScopedScenePreparer>(
        std::make_shared<render::RendererScenePreparer>(*scenes_));
}

WindowPresenter::~WindowPresenter() {
    // Scene views must stop preparing through the renderer before it goes.
    preparer_.reset();
    views_.reset();
    scenes_.reset();
}

bool WindowPresenter::present(ui::Window& window, int widthPx, int heightPx, double time) {
    const bool ok = draw(window, widthPx, heightPx, time);
    // What the frame linked is built: the compiler's own data can go until the next link.
    render::releaseShaderCompilerWhenQuiet(time);
    return ok;
}

bool WindowPresenter::draw(ui::Window& window, int widthPx, int heightPx, double time) {
    window.prepareFrame();
    ui::DisplayList list = ui::buildDisplayList(window, window.scale());
    list.clearColor = clearColorFor(window);
    if (keeping_ != FrameKeeping::ownFramebuffer)
        return views_->draw(list, widthPx, heightPx, time);

    GLint destination = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    const GLuint before = kept_.framebuffer();
    // The first frame is drawn whole whatever is kept, so it goes straight into the window: it
    // need not wait for the copy, whose first use on a software rasteriser costs as much as the
    // frame itself. Keeping starts with the second.
    const bool isFirstFrame = !hasPresented_;
    hasPresented_ = true;
    if (isFirstFrame || !kept_.ensure(widthPx, heightPx, 1)) {
        // Drawn whole, straight into the window.
        views_->forgetFrame();
        bool ok = views_->draw(list, widthPx, heightPx, time);
        views_->forgetFrame();
        return ok;
    }
    if (kept_.framebuffer() != before) views_->forgetFrame();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_.framebuffer());
    bool ok = views_->draw(list, widthPx, heightPx, time);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(destination));
    glBlitFramebuffer(0, 0, widthPx, heightPx, 0, 0, widthPx, heightPx, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    return ok;
}

void WindowPresenter::forgetFrame() {
    views_->forgetFrame();
}

ui::Color clearColorFor(const ui::Window& window) {
    ui::Color background = window.backgroundColor();
    float a = background.a;
    return ui::Color::rgba(background.r * a, background.g * a, background.b * a, 1);
}

}  // namespace host
