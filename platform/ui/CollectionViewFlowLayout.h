#pragma once

// Where the items of a single-section collection view go: a grid of equal items that fills
// lines across the scrolling direction (rows for vertical scrolling, columns for horizontal)
// inside the section inset. Lines are minimumLineSpacing apart; items within a line spread
// evenly across it with at least minimumInteritemSpacing between them, and a line that holds
// only one item centres it. It also answers where a released drag should come to rest;
// subclasses change that to snap (the default keeps the proposal). The collection view owns
// its layout and tells it when it attaches.

#include "platform/ui/Geometry.h"

namespace ui {

enum class ScrollDirection { vertical, horizontal };

class CollectionView;

class CollectionViewFlowLayout {
public:
    CollectionViewFlowLayout() = default;
    CollectionViewFlowLayout(const CollectionViewFlowLayout&) = delete;
    CollectionViewFlowLayout& operator=(const CollectionViewFlowLayout&) = delete;
    virtual ~CollectionViewFlowLayout();

    ScrollDirection scrollDirection = ScrollDirection::vertical;
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;

    // Null when not attached (non-owning; the collection view clears it when it goes).
    CollectionView* collectionView() const { return collectionView_; }
    // Content coordinates; an empty rectangle without a collection view.
    Rect frameForItem(int index) const;
    Size collectionViewContentSize() const;
    // The collection view lays out again.
    void invalidateLayout();
    // Where a fling should come to rest; the default answers proposedOffset. velocity in
    // points per millisecond, positive where the content offset increases.
    virtual Point targetContentOffset(Point proposedOffset, Point velocity);

private:
    friend class CollectionView;

    struct Grid {
        int perLine = 1;
        // From the start of one item in a line to the next, and of one line to the next.
        double itemStep = 0;
        double lineStep = 0;
        // Where the first item of a line starts across the scrolling direction.
        double crossStart = 0;
    };
    Grid grid() const;
    int itemCount() const;

    CollectionView* collectionView_ = nullptr;
};

}  // namespace ui
