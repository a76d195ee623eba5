#pragma once

// The depth map of the one shadow-casting light: a square depth texture read with comparison
// (so each lookup filters 2 x 2 texels) and its framebuffer, plus the fitting of the light's
// view and projection to what is drawn. Directional lights get an orthographic box around the
// shadow casters (deep enough for every receiver); spot lights a perspective cone.

#include <optional>

#include <glm/glm.hpp>

#include "platform/render/DrawList.h"
#include "platform/render/GlObjects.h"

namespace render {

class ShadowMap {
public:
    // Makes the map `size` pixels square (no work when it already is); false when the GL
    // refuses it.
    bool ensure(int size);
    GLuint texture() const { return texture_.get(); }
    GLuint framebuffer() const { return framebuffer_.get(); }
    int size() const { return size_; }

    // World to light clip space for `light`, or none when there is nothing to fit.
    static std::optional<glm::mat4> lightViewProjection(const LightItem& light,
                                                        const scene::BoundingBox& casters,
                                                        const scene::BoundingBox& drawn);

private:
    GlTexture texture_;
    GlFramebuffer framebuffer_;
    int size_ = 0;
};

}  // namespace render
