/*
 * Builds bar button items and stores what a navigation bar shows for one controller. The factories
 * each fill in only the fields for their kind of item. The setters store the new value first and
 * then call changed(), so a listener that reads the item back sees the new state.
 */
#include "platform/ui/NavigationItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title,
                                                        std::function<void()> onAction) {
    auto item = std::make_shared<BarButtonItem>();
    item->title = std::move(title);
    item->onAction = std::move(onAction);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::system(SystemItem systemItem,
                                                     std::function<void()> onAction) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem = systemItem;
    item->onAction = std::move(onAction);
    return item;
}

void NavigationItem::setTitle(std::string title) {
    // The old title is not compared, so setting an equal one notifies as well.
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    rightItems_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    rightItems_.clear();
    // Null leaves the right side empty. Either way the listener is told once, after the list is
    // final.
    if (item) rightItems_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) {
    leftItems_ = std::move(items);
    changed();
}

}  // namespace ui
