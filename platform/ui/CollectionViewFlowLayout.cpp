/*
 * Works out item positions by arithmetic from the public settings and the attached view's bounds
 * and content inset. grid turns these into steps per item and per line, and both frameForItem and
 * collectionViewContentSize build on it, which keeps frames and content size in agreement. Nothing
 * is cached here, but the collection view keeps the frames it has applied, so a changed setting
 * needs invalidateLayout to show.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CollectionView.h"

namespace ui {

CollectionViewFlowLayout::~CollectionViewFlowLayout() = default;

int CollectionViewFlowLayout::itemCount() const {
    return collectionView_ ? collectionView_->itemCount() : 0;
}

CollectionViewFlowLayout::Grid CollectionViewFlowLayout::grid() const {
    Grid g;
    if (!collectionView_) return g;
    Size visible = collectionView_->bounds().size;
    EdgeInsets content = collectionView_->contentInset();
    bool vertical = scrollDirection == ScrollDirection::vertical;
    // Lines run across the scrolling direction; items follow each other along a line.
    double available = vertical ? visible.width - content.left - content.right - sectionInset.left -
                                      sectionInset.right
                                : visible.height - content.top - content.bottom - sectionInset.top -
                                      sectionInset.bottom;
    double item = std::max(vertical ? itemSize.width : itemSize.height, 0.0);
    double lineItem = std::max(vertical ? itemSize.height : itemSize.width, 0.0);
    double spacing = std::max(minimumInteritemSpacing, 0.0);
    // One spacing is added because n items have n - 1 gaps: 340 points with items of 100 and
    // spacing 10 give floor(350 / 110) = 3. Zero item and spacing would divide by zero, so one is
    // taken.
    double fits = item + spacing > 0 ? std::floor((available + spacing) / (item + spacing)) : 1;
    // At least one item per line, even when it is wider than the space; frameForItem divides by
    // this. The upper bound keeps the cast within int.
    g.perLine = static_cast<int>(std::clamp(fits, 1.0, 1e6));
    double start = vertical ? sectionInset.left : sectionInset.top;
    if (g.perLine == 1) {
        g.itemStep = item + spacing;
        g.crossStart = start + std::max(available - item, 0.0) / 2;
    } else {
        // Full lines reach from one side of the inset to the other.
        double gap = std::max(spacing, (available - g.perLine * item) / (g.perLine - 1));
        // In the example above the gap grows to (340 - 300) / 2 = 20, so items start at 0, 120 and
        // 240 and the last ends at 340.
        g.itemStep = item + gap;
        g.crossStart = start;
    }
    g.lineStep = lineItem + std::max(minimumLineSpacing, 0.0);
    return g;
}

Rect CollectionViewFlowLayout::frameForItem(int index) const {
    // An index past the last item still gets a frame; callers check the count themselves.
    if (!collectionView_ || index < 0) return {};
    Grid g = grid();
    int line = index / g.perLine;
    int position = index % g.perLine;
    double along = g.crossStart + position * g.itemStep;
    if (scrollDirection == ScrollDirection::vertical) {
        return Rect(along, sectionInset.top + line * g.lineStep, itemSize.width, itemSize.height);
    }
    return Rect(sectionInset.left + line * g.lineStep, along, itemSize.width, itemSize.height);
}

Size CollectionViewFlowLayout::collectionViewContentSize() const {
    if (!collectionView_) return {};
    Grid g = grid();
    int count = itemCount();
    // Rounds up: 7 items at 3 per line make (7 + 2) / 3 = 3 lines.
    int lines = count > 0 ? (count + g.perLine - 1) / g.perLine : 0;
    double spacing = std::max(minimumLineSpacing, 0.0);
    Size visible = collectionView_->bounds().size;
    EdgeInsets content = collectionView_->contentInset();
    if (scrollDirection == ScrollDirection::vertical) {
        double items = lines > 0 ? lines * itemSize.height + (lines - 1) * spacing : 0;
        return {std::max(visible.width - content.left - content.right, 0.0),
                sectionInset.top + items + sectionInset.bottom};
    }
    double items = lines > 0 ? lines * itemSize.width + (lines - 1) * spacing : 0;
    return {sectionInset.left + items + sectionInset.right,
            std::max(visible.height - content.top - content.bottom, 0.0)};
}

void CollectionViewFlowLayout::invalidateLayout() {
    if (!collectionView_) return;
    // Without the flag, a layout pass at an unchanged size would leave existing cells at their old
    // frames.
    collectionView_->layoutDirty_ = true;
    collectionView_->setNeedsLayout();
}

Point CollectionViewFlowLayout::targetContentOffset(Point proposedOffset, Point /*velocity*/) {
    return proposedOffset;
}

}  // namespace ui
