#pragma once

// One scene drawn offscreen through a camera and read back, for the commands that write
// pictures. Failures are written to `err` as "calc-cli: ..." lines.

#include <iosfwd>
#include <optional>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/scene/Texture.h"

namespace calc::cli {

std::optional<scene::Image> renderOffscreen(const scene::Scene& scene, const scene::Node& camera,
                                            int width, int height, double time,
                                            const render::RenderSettings& settings,
                                            const std::string& what, std::ostream& err);

}  // namespace calc::cli
