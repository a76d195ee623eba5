/*
 * Keeps a window of live cells in step with the scroll position. The item count is read at reload
 * and held until the next one; layoutSubviews then does the least work needed: a first load, a new
 * layout, or just an update of the window. A cell moves between visible_, keyed by item index, and
 * pool_, keyed by reuse identifier, and returns through dequeueReusableCell when the owner's
 * cellForItem asks for one. Owner callbacks run in the middle of an update, so the state they can
 * reach is set before they are called.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace ui {
namespace {

// The comparisons are strict, so rectangles that merely share an edge do not meet: an item ending
// at 50 is out of a view starting at 50.
bool meets(const Rect& a, const Rect& b) {
    return a.maxX() > b.minX() && a.minX() < b.maxX() && a.maxY() > b.minY() && a.minY() < b.maxY();
}

}  // namespace

CollectionView::CollectionView(std::shared_ptr<CollectionViewFlowLayout> layout)
    : layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
    if (layout_->collectionView_ && layout_->collectionView_ != this) {
        core::defaultLog().error("CollectionView: a layout serves one collection view");
    }
    layout_->collectionView_ = this;
}

CollectionView::~CollectionView() {
    // The layout is shared and may outlive this view or have been attached to another one since,
    // so the link is cleared only if it still points here.
    if (layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::registerCell(const std::string& reuseIdentifier,
                                  std::function<std::shared_ptr<CollectionViewCell>()> make) {
    // Cells already pooled under this identifier stay there and are handed out before the new
    // factory is asked.
    factories_[reuseIdentifier] = std::move(make);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(
    const std::string& reuseIdentifier, int index) {
    std::shared_ptr<CollectionViewCell> cell;
    auto& pooled = pool_[reuseIdentifier];
    if (!pooled.empty()) {
        cell = std::move(pooled.back());
        pooled.pop_back();
        // Runs while the cell's index is still -1; the new item is assigned below.
        cell->prepareForReuse();
    } else {
        auto factory = factories_.find(reuseIdentifier);
        if (factory != factories_.end() && factory->second) cell = factory->second();
        if (!cell) {
            core::defaultLog().error("CollectionView: no cell registered as %{public}s",
                                     reuseIdentifier);
            cell = std::make_shared<CollectionViewCell>();
        }
    }
    // enqueue picks the pool by this identifier, so it has to be set before the cell is handed
    // out.
    cell->reuseIdentifier_ = reuseIdentifier;
    cell->index_ = index;
    return cell;
}

void CollectionView::reloadData() {
    // Set before the owner is asked for the count, so a layout pass started from that callback
    // does not begin a second first load.
    hasLoaded_ = true;
    itemCount_ = numberOfItems ? std::max(numberOfItems(*this), 0) : 0;
    // The map is emptied before the cells are detached. The explicit clear is needed because a
    // moved-from map has no guaranteed content.
    auto shown = std::move(visible_);
    visible_.clear();
    for (auto& [index, cell] : shown)
        enqueue(cell);
    layoutChanged();
}

void CollectionView::layoutSubviews() {
    if (!hasLoaded_) {
        // The size test matters because the number of items per line depends on it; scrolling
        // alone leaves the size as it was.
        reloadData();
    } else if (layoutDirty_ || bounds().size != laidOutSize_) {
        layoutChanged();
    } else {
        updateVisibleCells();
    }
}

void CollectionView::layoutChanged() {
    layoutDirty_ = false;
    laidOutSize_ = bounds().size;
    setContentSize(layout_->collectionViewContentSize());
    // updateVisibleCells skips items that already have a cell, so those cells must be moved to
    // their new frames here.
    for (auto& [index, cell] : visible_)
        cell->setFrame(layout_->frameForItem(index));
    updateVisibleCells();
}

void CollectionView::didScroll() {
    if (hasLoaded_) updateVisibleCells();
}

void CollectionView::enqueue(std::shared_ptr<CollectionViewCell> cell) {
    cell->removeFromSuperview();
    cell->index_ = -1;
    pool_[cell->reuseIdentifier_].push_back(std::move(cell));
}

void CollectionView::updateVisibleCells() {
    // Owner callbacks may scroll (and so come back here): the pass then runs again.
    if (updating_) {
        updateAgain_ = true;
        return;
    }
    updating_ = true;
    do {
        updateAgain_ = false;
        Rect visible = bounds().insetBy(-kVisibleMargin, -kVisibleMargin);
        // Departing cells are pooled first, so cellForItem can reuse them within the same pass.
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (it->first >= itemCount_ || !meets(layout_->frameForItem(it->first), visible)) {
                enqueue(it->second);
                it = visible_.erase(it);
            } else {
                ++it;
            }
        }
        // A nested call sets updateAgain_, which makes the rectangle above stale; the loop stops
        // and the pass starts over.
        for (int i = 0; i < itemCount_ && !updateAgain_; ++i) {
            Rect frame = layout_->frameForItem(i);
            if (visible_.count(i) || !meets(frame, visible)) continue;
            auto cell = cellForItem ? cellForItem(*this, i) : nullptr;
            // An item without a cell is left out and asked for again on the next pass.
            if (!cell) continue;
            cell->index_ = i;
            cell->setFrame(frame);
            // Recorded before addSubview and onWillDisplayCell, so cellForItemAt already finds the
            // cell from inside them.
            visible_[i] = cell;
            addSubview(cell);
            if (onWillDisplayCell) onWillDisplayCell(*this, *cell, i);
        }
    } while (updateAgain_);
    updating_ = false;
}

Point CollectionView::targetContentOffset(Point velocity, Point proposedOffset) {
    // The layout takes the proposal first and the velocity second, the reverse of this method.
    Point target = layout_->targetContentOffset(proposedOffset, velocity);
    if (onWillEndDragging) return onWillEndDragging(*this, velocity, target);
    return target;
}

void CollectionView::scrollToItem(int index, ScrollPosition position, bool animated) {
    // Frames and the scrollable range must be current before the offset is computed from them.
    if (!hasLoaded_) {
        reloadData();
    } else if (layoutDirty_ || bounds().size != laidOutSize_) {
        layoutChanged();
    }
    if (index < 0 || index >= itemCount_) {
        core::defaultLog().error("CollectionView: no item %d to scroll to", index);
        return;
    }
    Rect frame = layout_->frameForItem(index);
    Point offset = contentOffset();
    Size visible = bounds().size;
    switch (position) {
        case ScrollPosition::centeredHorizontally:
            offset.x = frame.midX() - visible.width / 2;
            break;
        case ScrollPosition::centeredVertically:
            offset.y = frame.midY() - visible.height / 2;
            break;
        case ScrollPosition::left: offset.x = frame.minX() - contentInset().left; break;
        case ScrollPosition::top: offset.y = frame.minY() - contentInset().top; break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Items near the ends stop at the range's edge: a target of 350 with a maximum of 300 becomes
    // 300. std::clamp requires min to be no greater than max on each axis.
    offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
    setContentOffset(offset, animated);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [index, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAt(int index) const {
    // Cells in the margin just outside the bounds count as well.
    auto it = visible_.find(index);
    return it == visible_.end() ? nullptr : it->second;
}

}  // namespace ui
