#pragma once

// Draws scenes with OpenGL ES 3.0 into the framebuffer bound by the caller, one renderer per
// GL context. It owns the GPU copies of what it drew (geometry, textures, compiled programs,
// the shadow map and a multisampled scene buffer), keyed by the scene objects' identity and
// versions, and releases a copy once its scene object is gone. The scene graph stays the
// source of truth; nodes carry no GPU state. The renderer must be made, used and destroyed
// with its context current, on the UI thread.
//
// What a frame shows: metallic-roughness shading (GGX) under the scene's directional, point,
// spot and ambient lights, reflections of a gradient sky made in code, one light's shadow (the
// first light that casts one; directional or spot), node opacity multiplied down the tree and
// taken from presentation values, alpha modes, double-sided materials, base-colour textures,
// the multiply layer, surface shader modifiers (contract in ShaderSource.h), the wireframe,
// normal-colour and depth-colour looks, and the scene's background. Lighting is computed in
// linear light, tone-mapped with a filmic curve and written as sRGB, with 4x multisampling.
//
// Colour conventions: material and light colours are linear (as in glTF); the background
// colour and background texture are display (sRGB) values and appear unchanged.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/PixelRect.h"
#include "platform/render/SceneDamage.h"
#include "platform/scene/Scene.h"

namespace render {

struct RenderSettings {
    // Samples per pixel of the scene buffer (1 turns multisampling off).
    int sampleCount = 4;
    // Side of the square shadow map in pixels.
    int shadowMapSize = 1024;
    // How dark shadows are: 1 removes the shadow light completely, 0 shows no shadow.
    float shadowStrength = 1.0f;
    // Scale applied before tone mapping.
    float exposure = 1.0f;
    // Strength of the sky's reflections.
    float environmentIntensity = 1.0f;
    // Light a scene that has no lights with a light from the camera (off, as in the app's
    // scene view; tools turn it on for files without lights).
    bool autoenablesDefaultLighting = false;
    // Keep the picture of the stage (background and opaque surfaces that cast no shadow)
    // between frames and shade it again only where shadows fall. For software rasterisers,
    // where the floor's fragments are most of a frame; only without multisampling.
    bool reusesStage = false;
};

// GPU copies currently held, for tests and diagnostics.
struct ResourceCounts {
    std::size_t geometries = 0;
    std::size_t materials = 0;
    std::size_t textures = 0;
    std::size_t programs = 0;
};

class Renderer {
public:
    // Needs a current GL ES 3.0 context.
    explicit Renderer(RenderSettings settings = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    const RenderSettings& settings() const;
    void setSettings(const RenderSettings& settings);

    // Draws `scene` seen through `pointOfView` (a node with a camera, inside the scene or not)
    // into `viewport` of the framebuffer bound for drawing, with presentation values at `time`
    // (the run loop's now without it). At opacity 1 the rectangle is replaced by the scene and
    // its background; below 1 the whole picture is blended over what the rectangle held (as a
    // view with that alpha), and at 0 nothing is drawn. False (logged) when there is nothing
    // to draw through: no camera, an empty viewport, or a GL failure.
    //
    // GL state afterwards: the framebuffers bound for drawing and reading and the viewport
    // are what they were before the call; scissor test, depth test, culling, blending and
    // polygon offset are off; depth writes and all colour channels on; blend function (ONE,
    // ZERO); front faces counter-clockwise; no program, vertex array, array buffer or uniform
    // buffer bound; texture unit 0 active; units 0 to 2 without 2D textures; pack and unpack
    // alignment 4. The caller's depth and stencil buffers are not touched (the scene has its
    // own). At opacity 1 with multisampling on, the caller's framebuffer must be single-sampled
    // with an RGBA8 colour buffer (the resolve needs matching formats).
    bool draw(const scene::Scene& scene, const scene::Node& pointOfView, const PixelRect& viewport);
    bool draw(const scene::Scene& scene, const scene::Node& pointOfView, const PixelRect& viewport,
              double time, float opacity = 1.0f);
    // The same, but only the pixels inside `limit` are drawn: the caller keeps the rest of the
    // viewport from an earlier frame (see describeFrame).
    bool draw(const scene::Scene& scene, const scene::Node& pointOfView, const PixelRect& viewport,
              double time, float opacity, const PixelRect& limit);

    // What drawing `scene` into `viewport` at `time` would show, for telling frames apart with
    // changedArea(); draws nothing (it may upload what the frame needs).
    SceneFrame describeFrame(const scene::Scene& scene, const scene::Node& pointOfView,
                             const PixelRect& viewport, double time);

    // Uploads what drawing `scene` (or `nodes` and their subtrees, hidden ones included) needs
    // (geometry, textures, programs), then calls `completion` on the main run loop, never
    // before this returns. It gets false when something could not be prepared.
    void prepare(const scene::Scene& scene, std::function<void(bool)> completion);
    void prepare(const std::vector<scene::NodePtr>& nodes, std::function<void(bool)> completion);

    // Drops the GPU copies of scene objects that are gone (draw does this after each frame).
    void releaseUnusedResources();
    ResourceCounts resourceCounts() const;
    // Whether the last draw copied in the kept stage picture (see RenderSettings::reusesStage).
    bool lastDrawReusedStage() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
