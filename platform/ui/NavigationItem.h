#pragma once

// What a view controller shows in a navigation bar while it is on top: a title or a title view,
// and left and right bar items. The navigation controller listens through onChanged and
// refreshes its bar.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"

namespace ui {

class View;

class NavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const {
        return rightItems_;
    }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const {
        return leftItems_;
    }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    std::string backButtonTitle;

    std::function<void()> onChanged;

private:
    void changed() {
        if (onChanged) onChanged();
    }

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> rightItems_;
    std::vector<std::shared_ptr<BarButtonItem>> leftItems_;
};

}  // namespace ui
