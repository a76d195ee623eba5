#pragma once

// What one frame of a scene showed, reduced to what tells two frames apart, and the part of the
// viewport that can differ between two such frames. The whole picture changes with the camera,
// the lights, the background, the settings or anything else every pixel reads; otherwise only
// where items came, went or changed (an item's fingerprint covers what its own pixels depend
// on, its box what they can reach), and where shadows fell or fall when something casting one
// changed. The renderer describes the frames; redrawing only the part is the caller's choice.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/PixelRect.h"

namespace render {

struct SceneFrame {
    struct Item {
        std::uint64_t fingerprint = 0;
        // Pixels of the viewport it can touch.
        PixelRect box;
        bool castsShadow = false;
        // Its pixels read the time (a surface modifier can), so no two frames agree.
        bool changesEveryFrame = false;
    };

    PixelRect viewport;
    // Everything all of the picture depends on.
    std::vector<std::byte> whole;
    // In the order they are drawn.
    std::vector<Item> items;
    // How the shadow map is made (empty without a shadow): when it changes, shadows can change
    // wherever they fall.
    std::vector<std::byte> shadow;
    // Where the casters' shadows can fall, when there is a shadow.
    std::optional<PixelRect> shadowArea;
};

// The box of `after.viewport` whose pixels can differ between the two frames; none when they
// show the same.
std::optional<PixelRect> changedArea(const SceneFrame& before, const SceneFrame& after);

// The smallest rectangle holding both (an empty one adds nothing).
PixelRect united(const PixelRect& a, const PixelRect& b);

}  // namespace render
