#pragma once

// The bar at the top of a navigation container: a title (or the controller's title view)
// centred on the bar, and the bar items on the left and right (custom views as given, other
// items as titled buttons). Its content sits below the top safe area in kContentHeight
// points. With passesTouchesThrough, touches on the bar's empty parts and decoration fall
// through to the views behind it, while controls and item views keep theirs.

#include <memory>
#include <vector>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationBar : public View {
public:
    static constexpr double kContentHeight = 44;
    static constexpr double kSideMargin = 16;
    static constexpr double kItemSpacing = 8;

    NavigationBar();

    // Shows this item (null clears the bar).
    void setItem(NavigationItem* item);
    // Re-reads the item's title, title view and bar items.
    void reloadItem();

    bool passesTouchesThrough = false;
    // Font and colour of plain titles.
    TextAttributes titleTextAttributes;
    void setTitleTextAttributes(const TextAttributes& attributes);

    // The views standing for the current items, left then right.
    const std::vector<std::shared_ptr<View>>& itemViews() const { return itemViews_; }
    View* titleView() const { return titleView_.get(); }

    View* hitTest(Point point) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);

    NavigationItem* item_ = nullptr;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<View>> leftViews_;
    std::vector<std::shared_ptr<View>> rightViews_;
    std::vector<std::shared_ptr<View>> itemViews_;
};

}  // namespace ui
