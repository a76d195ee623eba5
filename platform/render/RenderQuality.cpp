/*
 * Recognises a CPU rasteriser by substrings of the GL renderer name and derives cheaper settings
 * and a halved scene scale from that test; other names keep the defaults.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cctype>

namespace render {

bool isSoftwareRasterizer(const std::string& glRendererName) {
    std::string name = glRendererName;
    // Lower-casing first lets the markers match spellings such as SwiftShader; an empty name
    // matches none.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* marker : {"llvmpipe", "softpipe", "software", "swiftshader", "swrast"}) {
        if (name.find(marker) != std::string::npos) return true;
    }
    return false;
}

RenderSettings recommendedRenderSettings(const std::string& glRendererName) {
    RenderSettings settings;
    if (isSoftwareRasterizer(glRendererName)) {
        // Fragment work is what costs on the CPU: no extra samples, a quarter of the shadow
        // texels.
        settings.sampleCount = 1;
        settings.shadowMapSize = 512;
        // The renderer reuses the stage only while sampleCount is at most 1.
        settings.reusesStage = true;
    }
    return settings;
}

double recommendedSceneResolutionScale(const std::string& glRendererName) {
    return isSoftwareRasterizer(glRendererName) ? 0.5 : 1.0;
}

}  // namespace render
