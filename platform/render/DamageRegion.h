#pragma once

// The changed pixels of a frame as a few boxes. Each box costs the frame's drawing one more
// pass (clipped to it), so boxes that overlap or lie close are merged: the few kept cover
// little more than the pixels that changed, which a software rasteriser pays for one by one.

#include <cstddef>
#include <vector>

#include "platform/render/PixelBox.h"

namespace render {

class DamageRegion {
public:
    void add(const PixelBox& box);
    bool isEmpty() const { return boxes_.empty(); }
    // At most `maxBoxes` boxes covering every box added, inside `frame`.
    std::vector<PixelBox> merged(const PixelBox& frame, std::size_t maxBoxes) const;

private:
    std::vector<PixelBox> boxes_;
};

}  // namespace render
