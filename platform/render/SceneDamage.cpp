/*
 * Compares the descriptions of two frames and narrows what differs to one rectangle. changedArea
 * pairs items by fingerprint, joins the boxes of those left without a partner in either frame
 * through united, adds the shadow areas when a caster or the shadow data changed, and clips the
 * result to the viewport. No state is kept between calls.
 */
#include "platform/render/SceneDamage.h"

#include <algorithm>
#include <unordered_map>

namespace render {

PixelRect united(const PixelRect& a, const PixelRect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<PixelRect> changedArea(const SceneFrame& before, const SceneFrame& after) {
    const PixelRect& whole = after.viewport;
    if (!(before.viewport == after.viewport) || before.whole != after.whole) return whole;

    // Items of the frame before by fingerprint, latest first, so the earliest is taken first.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> unmatched;
    for (std::size_t i = before.items.size(); i-- > 0;)
        unmatched[before.items[i].fingerprint].push_back(i);
    std::vector<bool> matched(before.items.size(), false);
    PixelRect area;
    bool shadowsChange = before.shadow != after.shadow;
    // Items A, B, C followed by A, C, B give indices 0, 2, 1, and the step back from 2 to 1 clears
    // this. Dropping B gives 0, 2, which still counts as in order.
    bool inOrder = true;
    std::size_t previous = 0;
    bool hasPrevious = false;
    for (const SceneFrame::Item& item : after.items) {
        auto found = unmatched.find(item.fingerprint);
        // An item that changes every frame takes no partner even when its fingerprint is found.
        if (item.changesEveryFrame || found == unmatched.end() || found->second.empty()) {
            area = united(area, item.box);
            shadowsChange = shadowsChange || item.castsShadow;
            continue;
        }
        std::size_t index = found->second.back();
        found->second.pop_back();
        matched[index] = true;
        // Blending and equal depths make the order of drawing show.
        if (hasPrevious && index < previous) inOrder = false;
        previous = index;
        hasPrevious = true;
    }
    for (std::size_t i = 0; i < before.items.size(); ++i) {
        if (matched[i]) continue;
        area = united(area, before.items[i].box);
        shadowsChange = shadowsChange || before.items[i].castsShadow;
    }
    if (!inOrder) return whole;
    if (shadowsChange) {
        // The old area is needed as well as the new one, so that places a shadow has left are
        // redrawn too.
        if (before.shadowArea) area = united(area, *before.shadowArea);
        if (after.shadowArea) area = united(area, *after.shadowArea);
    }
    if (area.isEmpty()) return std::nullopt;
    // Within the viewport.
    int x0 = std::max(area.x, whole.x), y0 = std::max(area.y, whole.y);
    int x1 = std::min(area.x + area.width, whole.x + whole.width);
    int y1 = std::min(area.y + area.height, whole.y + whole.height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace render
