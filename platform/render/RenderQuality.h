#pragma once

// Quality choices that depend on the GL implementation: software rasterisers (llvmpipe,
// softpipe) cannot afford multisampling, a large shadow map or full-resolution 3D content at 60
// frames per second, so they get cheaper settings. Hosts ask once after making their context.

#include <string>

#include "platform/render/Renderer.h"

namespace render {

// Whether `glRendererName` (the GL_RENDERER string) names a software rasteriser.
bool isSoftwareRasterizer(const std::string& glRendererName);

// Scene renderer settings for that GL: the defaults on a GPU; one sample per pixel and a
// smaller shadow map on software rasterisers.
RenderSettings recommendedRenderSettings(const std::string& glRendererName);

// The fraction of the pixel size at which 3D content is rendered before it is scaled into its
// view (1 on a GPU, 0.5 on software rasterisers); see ViewTreeRenderer::setSceneResolutionScale.
double recommendedSceneResolutionScale(const std::string& glRendererName);

}  // namespace render
