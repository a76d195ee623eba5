#include "platform/host/WindowPresenter.h"

#include "platform/ui/DisplayContext.h"

namespace host {

WindowPresenter::WindowPresenter()
    : scenes_(std::make_unique<render::Renderer>()),
      views_(std::make_unique<render::ViewTreeRenderer>(*scenes_)),
      preparer_(std::make_unique<ui::ScopedScenePreparer>(
          std::make_shared<render::RendererScenePreparer>(*scenes_))) {}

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
