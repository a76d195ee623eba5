#pragma once

// An item of a navigation bar: either a custom view the owner made (a menu button) or a plain
// titled or system item that the bar turns into a button. Shared, so a controller's navigation
// item and the bar showing it can both hold it.

#include <functional>
#include <memory>
#include <string>

namespace ui {

class View;

class BarButtonItem {
public:
    enum class SystemItem { none, close, done };

    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> withTitle(std::string title,
                                                    std::function<void()> onAction);
    static std::shared_ptr<BarButtonItem> system(SystemItem item, std::function<void()> onAction);

    std::shared_ptr<View> customView;
    std::string title;
    SystemItem systemItem = SystemItem::none;
    std::function<void()> onAction;
    // What screen readers and scripts call a bar-made button; its title (or "Close") when empty.
    std::string accessibilityLabel;
    // Stands for the platform's shared bar-item background; the bar draws none in any case.
    bool hidesSharedBackground = false;
};

}  // namespace ui
