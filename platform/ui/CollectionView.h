#pragma once

// A scroll view showing the items of a single section where its flow layout places them.
// Only the cells whose frames meet the visible rectangle (plus a small margin) exist as
// subviews: the owner's cellForItem configures a cell it dequeues, cells that scroll away go
// to a pool per reuse identifier and come back for other items. The content size follows the
// layout. When a drag is released, the layout's targetContentOffset picks where the content
// comes to rest; onWillEndDragging, when set too, is then asked with that answer as the
// proposal, so the owner keeps every scroll hook for its own use.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class CollectionView : public ScrollView {
public:
    // Cells within this many points outside the visible rectangle exist already.
    static constexpr double kVisibleMargin = 20;

    explicit CollectionView(std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;

    CollectionViewFlowLayout& layout() const { return *layout_; }
    void registerCell(const std::string& reuseIdentifier,
                      std::function<std::shared_ptr<CollectionViewCell>()> make);
    // In cellForItem: a cell from the reuse pool, or a new one made by the registered factory
    // (a plain cell, logged, when nothing is registered under that identifier).
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                            int index);
    std::function<int(CollectionView&)> numberOfItems;
    std::function<std::shared_ptr<CollectionViewCell>(CollectionView&, int index)> cellForItem;
    std::function<void(CollectionView&, CollectionViewCell&, int index)> onWillDisplayCell;

    // Asks numberOfItems again and rebuilds the visible cells now.
    void reloadData();
    // Items known since the last reload.
    int itemCount() const { return itemCount_; }

    enum class ScrollPosition { centeredHorizontally, centeredVertically, left, top };
    // Moves the item to the position along that position's axis, within the scrollable range.
    void scrollToItem(int index, ScrollPosition position, bool animated);
    // In item order.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::shared_ptr<CollectionViewCell> cellForItemAt(int index) const;  // null when not visible

    void layoutSubviews() override;

protected:
    void didScroll() override;
    Point targetContentOffset(Point velocity, Point proposedOffset) override;

private:
    friend class CollectionViewFlowLayout;

    void layoutChanged();
    // Adds the cells that came into view and pools those that left it.
    void updateVisibleCells();
    void enqueue(std::shared_ptr<CollectionViewCell> cell);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::map<std::string, std::function<std::shared_ptr<CollectionViewCell>()>> factories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
    std::map<int, std::shared_ptr<CollectionViewCell>> visible_;
    int itemCount_ = 0;
    bool hasLoaded_ = false;
    bool layoutDirty_ = false;
    Size laidOutSize_;
    bool updating_ = false;
    bool updateAgain_ = false;
};

}  // namespace ui
