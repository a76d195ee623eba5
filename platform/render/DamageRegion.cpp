#include "platform/render/DamageRegion.h"

#include <cstdint>
#include <limits>

namespace render {
namespace {

std::int64_t area(const PixelBox& b) {
    return b.isEmpty() ? 0 : static_cast<std::int64_t>(b.width()) * b.height();
}

// Beyond this many boxes, finding the best merges costs more than it saves.
constexpr std::size_t kMaxSearched = 48;

// What a merge adds: pixels drawn that did not change, plus the price of a pass saved (in
// pixels), so boxes a little apart still merge.
constexpr std::int64_t kPassPrice = 96 * 96;

}  // namespace

void DamageRegion::add(const PixelBox& box) {
    if (!box.isEmpty()) boxes_.push_back(box);
}

std::vector<PixelBox> DamageRegion::merged(const PixelBox& frame, std::size_t maxBoxes) const {
    std::vector<PixelBox> boxes;
    for (const PixelBox& box : boxes_) {
        PixelBox inside = box.intersection(frame);
        if (!inside.isEmpty()) boxes.push_back(inside);
    }
    if (boxes.empty()) return boxes;
    if (boxes.size() > kMaxSearched || maxBoxes <= 1) {
        PixelBox all;
        for (const PixelBox& box : boxes)
            all = all.united(box);
        return {all};
    }
    // Merge the cheapest pair while merging is cheap, or while there are too many.
    while (boxes.size() > 1) {
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        std::size_t bestI = 0, bestJ = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelBox both = boxes[i].united(boxes[j]);
                // Overlapping pixels are drawn once either way.
                std::int64_t added = area(both) - area(boxes[i]) - area(boxes[j]) +
                                     area(boxes[i].intersection(boxes[j]));
                if (added < best) {
                    best = added;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        if (best > kPassPrice && boxes.size() <= maxBoxes) break;
        boxes[bestI] = boxes[bestI].united(boxes[bestJ]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
    return boxes;
}

}  // namespace render
