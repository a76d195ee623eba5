#pragma once

// Tells which pixels of a frame can differ from the last one drawn, from the two frames'
// display lists: each command is reduced to a fingerprint of everything its pixels depend on
// (the clips around it included) and the box of pixels it can touch. Commands found in both lists,
// in the same order, draw the same pixels; the others (gone, new, changed or moved in the order)
// touch only their boxes. Where a clip moved, or the frame itself changed (size, scale, clear
// colour), all of it is new. What a 3D view's own content does is left to the scene renderer; its
// command here covers its frame, transform and opacity.

#include <cstdint>
#include <vector>

#include "platform/render/DamageRegion.h"
#include "platform/render/PixelBox.h"
#include "platform/ui/DisplayList.h"

namespace render {

class DisplayListDamage {
public:
    // Adds to `damage` the pixels of a `width` x `height` framebuffer whose drawing differs
    // between the list remembered and `list` (all of them when none is remembered); remembers
    // `list`.
    void update(const ui::DisplayList& list, int width, int height, DamageRegion& damage);
    // Nothing is remembered: the next update answers the whole frame.
    void forget();

private:
    struct Entry {
        std::uint64_t fingerprint = 0;
        PixelBox box;
        bool isClip = false;
    };
    struct Frame {
        std::uint64_t fingerprint = 0;
        std::vector<Entry> entries;
    };
    static Frame describe(const ui::DisplayList& list, int width, int height);

    Frame last_;
    bool hasLast_ = false;
};

}  // namespace render
