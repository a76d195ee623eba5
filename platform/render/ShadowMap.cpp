/*
 * Creates the depth texture and framebuffer that a light's shadows are drawn into, and works out
 * the matrix that takes world positions to that light's clip space. The two halves share no state:
 * ensure() changes the object, while lightViewProjection() works from its arguments alone. Both
 * branches of the fitting measure the corners of bounding boxes in the light's view space and
 * build a projection around them.
 */
#include "platform/render/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderLog.h"

namespace render {

namespace {

// Bits 0, 1 and 2 of i pick max over min on x, y and z, so i = 5 gives (max.x, min.y, max.z).
glm::vec3 corner(const scene::BoundingBox& box, int i) {
    return {(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
            (i & 4) ? box.max.z : box.min.z};
}

// lookAt breaks down when up is parallel to the view direction, so within about 8 degrees of
// vertical (cosine 0.99) the x axis is used.
glm::vec3 upFor(const glm::vec3& direction) {
    return std::abs(direction.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
}

}  // namespace

bool ShadowMap::ensure(int size) {
    if (size == size_ && texture_) return true;
    GlTexture texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup yields the filtered result of reference <= stored depth instead
    // of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    GlFramebuffer framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture.get(), 0);
    // There is no colour attachment, so colour output and reads are turned off. The setting
    // belongs to the framebuffer object and is made once.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        renderLog().error("Shadow map of %d pixels is not supported", size);
        return false;
    }
    // Members are replaced after the completeness check, so a refused size leaves the earlier map
    // and size_ as they were.
    texture_ = std::move(texture);
    framebuffer_ = std::move(framebuffer);
    size_ = size;
    return true;
}

std::optional<glm::mat4> ShadowMap::lightViewProjection(const LightItem& light,
                                                        const scene::BoundingBox& casters,
                                                        const scene::BoundingBox& drawn) {
    if (casters.isEmpty || drawn.isEmpty) return std::nullopt;
    // The direction must not have zero length, or the matrices fill with NaN.
    glm::vec3 direction = glm::normalize(light.direction);
    glm::vec3 up = upFor(direction);

    if (light.type == scene::LightType::spot) {
        glm::mat4 view = glm::lookAt(light.position, light.position + direction, up);
        float nearest = std::numeric_limits<float>::max(), farthest = 0.0f;
        for (int i = 0; i < 8; ++i) {
            // The view looks down -z, so the negated z is the distance in front of the light.
            float d = -(view * glm::vec4(corner(drawn, i), 1.0f)).z;
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        if (farthest <= 0.0f) return std::nullopt;
        // The near plane must stay positive even when the light is inside the box: distances 2 to
        // 10 give 1.8 and 10.5, while -3 to 10 gives a near plane of 0.01.
        float zNear = std::max(nearest * 0.9f, farthest * 1e-3f);
        float zFar = farthest * 1.05f;
        // Twice the outer half-angle plus 0.05 radians of margin; a cosine of 0.5 gives about 123
        // degrees. The cap keeps the perspective's tangent finite.
        float fov = std::min(2.0f * std::acos(std::clamp(light.cosOuter, -1.0f, 1.0f)) + 0.05f,
                             glm::radians(170.0f));
        return glm::perspective(fov, 1.0f, zNear, zFar) * view;
    }

    // Directional: look along the light from outside everything drawn.
    float reach = glm::length(drawn.size()) + 1.0f;
    glm::vec3 center = casters.center();
    glm::mat4 view = glm::lookAt(center - direction * reach, center, up);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        glm::vec3 p = glm::vec3(view * glm::vec4(corner(casters, i), 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Width and height fit the casters alone, but the depth range grows to cover everything drawn,
    // so receivers beyond the casters still get a valid depth.
    float zLo = lo.z, zHi = hi.z;
    for (int i = 0; i < 8; ++i) {
        float z = (view * glm::vec4(corner(drawn, i), 1.0f)).z;
        zLo = std::min(zLo, z);
        zHi = std::max(zHi, z);
    }
    // A margin so filtered lookups at the casters' edges stay inside the map.
    glm::vec2 pad = glm::max((glm::vec2(hi) - glm::vec2(lo)) * 0.04f, glm::vec2(0.01f));
    // ortho takes distances along -z, so the signs flip and the largest z becomes the near plane:
    // z from -12 to -2 gives 1.99 to 12.01.
    glm::mat4 projection = glm::ortho(lo.x - pad.x, hi.x + pad.x, lo.y - pad.y, hi.y + pad.y,
                                      -zHi - 0.01f, -zLo + 0.01f);
    return projection * view;
}

}  // namespace render
