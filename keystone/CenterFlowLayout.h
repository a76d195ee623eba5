#pragma once

// The skin browser's thumbnail strip layout: 72-point items in one horizontal line, 28 apart,
// and a fling that comes to rest with a thumbnail centred. How far it moves depends only on the
// release speed (one to three items), so a quick flick steps predictably rather than coasting.

#include "platform/ui/CollectionViewFlowLayout.h"

namespace keystone {

// The item a fling ends on: the current item ((left inset + offset) / page, rounded) moved
// by 0-3 items for the release speed (points per millisecond) in its direction, kept inside
// 0 ... count - 1.
int centerFlowTargetIndex(double leftInset, double offsetX, double page, double velocityX,
                          int count);

class CenterFlowLayout : public ui::CollectionViewFlowLayout {
public:
    static constexpr double kItemSide = 72;
    static constexpr double kLineSpacing = 28;

    CenterFlowLayout();

    // The item the last fling was sent to.
    int targetIndex = 0;

    // Item width plus both spacings: 100 points.
    double page() const;
    ui::Point targetContentOffset(ui::Point proposedOffset, ui::Point velocity) override;
};

}  // namespace keystone
