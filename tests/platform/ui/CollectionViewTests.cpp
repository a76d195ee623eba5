// Collection views: where the flow layout puts items, which cells exist as the content
// scrolls and how they are reused, and the layout's say in where a fling comes to rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/CollectionView.h"

namespace ui {
namespace {

using test::WindowTest;

struct CountingCell : CollectionViewCell {
    int* prepared = nullptr;
    void prepareForReuse() override { ++*prepared; }
};

// A strip of 72-point thumbnails 100 apart whose first and last can reach the centre.
std::shared_ptr<CollectionViewFlowLayout> stripLayout(double width) {
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->scrollDirection = ScrollDirection::horizontal;
    layout->itemSize = {72, 72};
    layout->minimumLineSpacing = 28;
    layout->minimumInteritemSpacing = 0;
    layout->sectionInset = {0, width / 2 - 36, 0, width / 2 - 36};
    return layout;
}

class CollectionViews : public WindowTest {
protected:
    int made = 0;
    int prepared = 0;
    int count = 30;
    std::vector<int> displayed;

    std::shared_ptr<CollectionView> make(std::shared_ptr<CollectionViewFlowLayout> layout,
                                         Rect frame) {
        auto view = std::make_shared<CollectionView>(std::move(layout));
        view->setFrame(frame);
        view->registerCell("Cell", [this] {
            ++made;
            auto cell = std::make_shared<CountingCell>();
            cell->prepared = &prepared;
            return cell;
        });
        view->numberOfItems = [this](CollectionView&) { return count; };
        view->cellForItem = [](CollectionView& v, int index) {
            return v.dequeueReusableCell("Cell", index);
        };
        view->onWillDisplayCell = [this](CollectionView&, CollectionViewCell& cell, int index) {
            EXPECT_EQ(cell.index(), index);
            displayed.push_back(index);
        };
        window->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }
    static std::vector<int> indexes(const CollectionView& view) {
        std::vector<int> out;
        for (const auto& cell : view.visibleCells())
            out.push_back(cell->index());
        return out;
    }
};

TEST_F(CollectionViews, FlowLayoutsPlaceItemsInLinesInsideTheSectionInset) {
    count = 10;
    auto strip = make(stripLayout(390), Rect(0, 0, 390, 72));
    auto grid = std::make_shared<CollectionViewFlowLayout>();
    grid->itemSize = {80, 50};
    grid->sectionInset = EdgeInsets::all(10);
    auto list = make(grid, Rect(0, 100, 300, 400));
    const struct {
        const CollectionView* view;
        int index;
        Rect frame;
    } cases[] = {
        {strip.get(), 0, Rect(159, 0, 72, 72)},
        {strip.get(), 1, Rect(259, 0, 72, 72)},
        {strip.get(), 9, Rect(1059, 0, 72, 72)},
        // Three 80-point items fit in 280: the spare room goes between them.
        {list.get(), 0, Rect(10, 10, 80, 50)},
        {list.get(), 2, Rect(210, 10, 80, 50)},
        {list.get(), 3, Rect(10, 70, 80, 50)},
        {list.get(), 9, Rect(10, 190, 80, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.view->layout().frameForItem(c.index), c.frame);
        if (auto cell = c.view->cellForItemAt(c.index)) {
            EXPECT_EQ(cell->frame(), c.frame);
        }
    }
    EXPECT_EQ(strip->contentSize(), (Size{159 + 10 * 72 + 9 * 28 + 159, 72}));
    EXPECT_EQ(list->contentSize(), (Size{300, 10 + 4 * 50 + 3 * 10 + 10}));
    // Centring the first item of the strip needs no scrolling; the last one the most.
    strip->scrollToItem(9, CollectionView::ScrollPosition::centeredHorizontally, false);
    EXPECT_EQ(strip->contentOffset(), (Point{900, 0}));
    strip->scrollToItem(0, CollectionView::ScrollPosition::centeredHorizontally, false);
    EXPECT_EQ(strip->contentOffset(), (Point{0, 0}));
}

TEST_F(CollectionViews, OnlyCellsInViewExistAndScrolledAwayOnesAreReused) {
    auto strip = make(stripLayout(390), Rect(0, 0, 390, 72));
    // Items at 159 + 100 i meet [-20, 410): items 0 to 2.
    EXPECT_EQ(indexes(*strip), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(made, 3);
    std::set<const View*> first;
    for (const auto& cell : strip->visibleCells())
        first.insert(cell.get());

    strip->setContentOffset({1000, 0});
    // Now [980, 1410): items 8 (959 to 1031) to 12.
    EXPECT_EQ(indexes(*strip), (std::vector<int>{8, 9, 10, 11, 12}));
    EXPECT_EQ(strip->cellForItemAt(0), nullptr);
    EXPECT_EQ(made, 5);  // three came back from the pool, two are new
    EXPECT_EQ(prepared, 3);
    int reused = 0;
    for (const auto& cell : strip->visibleCells())
        reused += first.count(cell.get());
    EXPECT_EQ(reused, 3);
    // Cells are the only subviews, each where the layout says.
    EXPECT_EQ(strip->subviews().size(), 5u);
    for (const auto& cell : strip->visibleCells())
        EXPECT_EQ(cell->frame(), strip->layout().frameForItem(cell->index()));

    // Scrolling through everything never needs more cells than fit at once (six items can
    // meet the 430 points of the visible rectangle with its margins).
    for (double x = 0; x <= 3000; x += 37)
        strip->setContentOffset({x, 0});
    EXPECT_LE(made, 6);

    count = 2;
    strip->reloadData();
    EXPECT_EQ(strip->contentSize().width, 159 + 2 * 72 + 28 + 159);
    strip->setContentOffset({0, 0});
    EXPECT_EQ(indexes(*strip), (std::vector<int>{0, 1}));
}

// Snaps to whole items and writes down what it was asked.
class SnappingLayout : public CollectionViewFlowLayout {
public:
    std::vector<Point> velocities;
    Point targetContentOffset(Point proposed, Point velocity) override {
        velocities.push_back(velocity);
        return {std::round(proposed.x / 100) * 100 + 50, proposed.y};
    }
};

TEST_F(CollectionViews, TheLayoutPicksWhereAFlingRestsAndTheOwnerKeepsItsHooks) {
    auto layout = std::make_shared<SnappingLayout>();
    layout->scrollDirection = ScrollDirection::horizontal;
    layout->itemSize = {72, 72};
    layout->minimumLineSpacing = 28;
    auto strip = make(layout, Rect(0, 0, 390, 72));
    std::vector<Point> ownerProposals;
    strip->onWillEndDragging = [&](ScrollView&, Point, Point proposed) {
        ownerProposals.push_back(proposed);
        return proposed;
    };
    int ended = 0;
    strip->onDidEndDecelerating = [&](ScrollView&) { ++ended; };

    down({300, 36});
    drag({300, 36}, {150, 36}, 10, 0.1);
    up({150, 36});
    ASSERT_EQ(layout->velocities.size(), 1u);
    EXPECT_GT(layout->velocities[0].x, 1);  // points per millisecond, towards larger offsets
    ASSERT_EQ(ownerProposals.size(), 1u);
    EXPECT_EQ(std::fmod(ownerProposals[0].x, 100), 50);  // the layout's answer
    loop().advance(10);
    EXPECT_EQ(strip->contentOffset().x, ownerProposals[0].x);
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace ui
