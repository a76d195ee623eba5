/*
 * Turns a fling into a move by whole items. targetContentOffset reads the view's inset, offset and
 * item count, lets centerFlowTargetIndex choose the item, stores it in targetIndex and converts it
 * back into an offset.
 */
#include "keystone/CenterFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CollectionView.h"

namespace keystone {
namespace {

// The limits belong to different sides: 0.3 still gives 0, while 0.6 gives 2 and 1.0 gives 3.
int stepFor(double speed) {
    if (speed <= 0.3) return 0;
    if (speed < 0.6) return 1;
    if (speed < 1.0) return 2;
    return 3;
}

}  // namespace

int centerFlowTargetIndex(double leftInset, double offsetX, double page, double velocityX,
                          int count) {
    // Guards the division by page and the clamp below, whose upper bound would fall under 0 for an
    // empty strip.
    if (count <= 0 || page <= 0) return 0;
    // With inset 150, offset 60 and page 100, 2.1 rounds to item 2; a velocity of -0.7 then steps
    // back 2, to item 0.
    int current = static_cast<int>(std::round((leftInset + offsetX) / page));
    int step = stepFor(std::abs(velocityX));
    int target = velocityX >= 0 ? current + step : current - step;
    return std::clamp(target, 0, count - 1);
}

CenterFlowLayout::CenterFlowLayout() {
    scrollDirection = ui::ScrollDirection::horizontal;
    itemSize = {kItemSide, kItemSide};
    minimumLineSpacing = kLineSpacing;
    minimumInteritemSpacing = 0;
}

double CenterFlowLayout::page() const {
    return itemSize.width + minimumInteritemSpacing + minimumLineSpacing;
}

ui::Point CenterFlowLayout::targetContentOffset(ui::Point proposedOffset, ui::Point velocity) {
    ui::CollectionView* view = collectionView();
    if (!view) return ui::CollectionViewFlowLayout::targetContentOffset(proposedOffset, velocity);
    double left = view->contentInset().left;
    targetIndex =
        centerFlowTargetIndex(left, view->contentOffset().x, page(), velocity.x, view->itemCount());
    // Inverse of the index formula: item 2 at page 100 and inset 150 gives offset 50.
    return {page() * targetIndex - left, proposedOffset.y};
}

}  // namespace keystone
