#pragma once

// Compiled GL programs: the surface program once per distinct ProgramKey (so once per distinct
// surface modifier), the shadow-depth program and the background program, with their uniform
// locations. A key whose modifier does not compile is logged once and answered with the
// program of the same key without the modifier from then on. Programs live as long as the
// cache (their number is bounded by the distinct materials ever drawn).

#include <map>
#include <memory>
#include <string>

#include "platform/render/GlObjects.h"
#include "platform/render/ShaderSource.h"

namespace render {

struct SurfaceProgram {
    GlProgram program;
    GLint model = -1;
    GLint normalMatrix = -1;
    GLint baseColor = -1;
    GLint emissive = -1;
    GLint material = -1;
    GLint alphaFromBase = -1;
    GLint multiplyColor = -1;
    GLint multiplyIntensity = -1;
    GLint multiplyTransform = -1;
};

struct ShadowProgram {
    GlProgram program;
    GLint lightModel = -1;
};

// Writes the depths the surface program would (the shadow mask: only where it is in shadow),
// and no colour.
struct DepthProgram {
    GlProgram program;
    GLint model = -1;
    GLint normalMatrix = -1;
};

// Fills the viewport with a rectangle of a texture, times an opacity.
struct BackgroundProgram {
    GlProgram program;
    GLint uvRect = -1;
    GLint opacity = -1;
};

class ProgramCache {
public:
    // The uniform-block binding point of FrameData in every surface program.
    static constexpr GLuint kFrameBinding = 0;

    // The program for `key`; none when even the standard program cannot be built.
    const SurfaceProgram* surfaceProgram(const ProgramKey& key);
    const ShadowProgram* shadowProgram();
    const DepthProgram* depthProgram();
    const DepthProgram* shadowMaskProgram();
    const BackgroundProgram* backgroundProgram();

    // Programs built (failed modifiers not counted).
    std::size_t programCount() const { return programs_.size(); }

private:
    std::unique_ptr<SurfaceProgram> build(const ProgramKey& key, std::string& error);

    std::map<ProgramKey, std::unique_ptr<SurfaceProgram>> programs_;
    // Keys whose program failed, and what is drawn instead (may be none).
    std::map<ProgramKey, const SurfaceProgram*> substitutes_;
    std::unique_ptr<ShadowProgram> shadow_;
    std::unique_ptr<DepthProgram> depth_;
    bool depthFailed_ = false;
    std::unique_ptr<DepthProgram> shadowMask_;
    bool shadowMaskFailed_ = false;
    std::unique_ptr<BackgroundProgram> background_;
    bool shadowFailed_ = false;
    bool backgroundFailed_ = false;
};

}  // namespace render
