#include "platform/host/WindowPresenter.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/GlHeaders.h"
#include "platform/render/RenderQuality.h"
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

WindowPresenter::WindowPresenter() {
    const std::string rendererName = qualityRendererName();
    scenes_ = std::make_unique<render::Renderer>(render::recommendedRenderSettings(rendererName));
    views_ = std::make_unique<render::ViewTreeRenderer>(*scenes_);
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
    window.prepareFrame();
    ui::DisplayList list = ui::buildDisplayList(window, window.scale());
    list.clearColor = clearColorFor(window);
    return views_->draw(list, widthPx, heightPx, time);
}

ui::Color clearColorFor(const ui::Window& window) {
    ui::Color background = window.backgroundColor();
    float a = background.a;
    return ui::Color::rgba(background.r * a, background.g * a, background.b * a, 1);
}

}  // namespace host
