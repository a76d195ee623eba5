#pragma once

// Keeps the picture of a scene's stage (its background and the opaque surfaces that cast no
// shadow, such as a floor) from one frame to the next. Shading a floor that fills the view is
// most of a frame's cost on a software rasteriser while the floor itself rarely changes; with
// the picture kept, a frame copies it in and shades again only where shadows can fall. The
// renderer describes the stage each frame (every value the stage's pixels depend on); this
// class holds the description, the offscreen picture and decides when the picture is reused.
// Drawing is left to the renderer.

#include <cstddef>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/PixelRect.h"
#include "platform/render/RenderTarget.h"
#include "platform/scene/SceneTypes.h"

namespace render {

class StageCache {
public:
    enum class Use {
        // Draw the stage as usual (its description changed since the last frame).
        none,
        // The description held still for two frames: draw it into the picture, then reuse.
        build,
        // The picture shows exactly this description.
        reuse,
    };

    // Starts describing this frame's stage.
    void beginDescription() { next_.clear(); }
    template <typename... T>
    void describe(const T&... values) {
        (append(values), ...);
    }
    // Compares the description with the kept picture's and the last frame's.
    Use decide();

    // A framebuffer of at least `width` x `height` (colour and depth) for building the picture
    // at its bottom left; false (logged) when the GL cannot make one.
    bool ensure(int width, int height) { return target_.ensure(width, height, 1); }
    GLuint framebuffer() const { return target_.framebuffer(); }
    // The picture now shows the current description.
    void didBuild();

private:
    template <typename T>
    void append(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const std::byte*>(&value);
        next_.insert(next_.end(), bytes, bytes + sizeof(T));
    }

    std::vector<std::byte> next_;
    std::vector<std::byte> last_;
    std::vector<std::byte> pictured_;
    bool hasPicture_ = false;
    RenderTarget target_;
};

// A box in a node's own space and the node's place in the world: a tilted floor is a thin slab
// in its own space, where the world box around it is a deep one.
struct PlacedBox {
    scene::BoundingBox local;
    glm::mat4 world{1.0f};
};

// The rectangle of `viewport` where the shadow that `casters` cast into the light's clip volume
// (`lightViewProjection`) can fall on surfaces inside `receivers`, seen through
// `viewProjection`. None when the two do not meet; the whole viewport when the meeting reaches
// behind the camera. Two pixels of margin for the filtered lookup.
std::optional<PixelRect> shadowFootprint(const glm::mat4& lightViewProjection,
                                         const scene::BoundingBox& casters,
                                         const PlacedBox& receivers,
                                         const glm::mat4& viewProjection,
                                         const PixelRect& viewport);
// The same for receivers in a box of the world.
std::optional<PixelRect> shadowFootprint(const glm::mat4& lightViewProjection,
                                         const scene::BoundingBox& casters,
                                         const scene::BoundingBox& receivers,
                                         const glm::mat4& viewProjection,
                                         const PixelRect& viewport);
// The rectangle around the footprints on each of `receivers`; none when none has one.
std::optional<PixelRect> unitedShadowFootprint(const glm::mat4& lightViewProjection,
                                               const scene::BoundingBox& casters,
                                               std::span<const PlacedBox> receivers,
                                               const glm::mat4& viewProjection,
                                               const PixelRect& viewport);

}  // namespace render
