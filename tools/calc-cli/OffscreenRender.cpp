/*
 * Creates an offscreen context, draws one scene through the given camera across the whole picture
 * and reads the pixels back. A context or draw that fails gives no image and one line on err.
 */
#include "tools/calc-cli/OffscreenRender.h"

#include <ostream>

#include "platform/render/OffscreenContext.h"

namespace calc::cli {

std::optional<scene::Image> renderOffscreen(const scene::Scene& scene, const scene::Node& camera,
                                            int width, int height, double time,
                                            const render::RenderSettings& settings,
                                            const std::string& what, std::ostream& err) {
    auto context = render::OffscreenContext::create(width, height);
    if (!context) {
        err << "calc-cli: cannot render: " << context.error() << "\n";
        return std::nullopt;
    }
    // The renderer goes before its context.
    render::Renderer renderer(settings);
    if (!renderer.draw(scene, camera, {0, 0, width, height}, time)) {
        err << "calc-cli: cannot render " << what << "\n";
        return std::nullopt;
    }
    // The pixels are read while the renderer and context still exist; both are destroyed as the
    // function returns.
    return (*context)->readPixels();
}

}  // namespace calc::cli
