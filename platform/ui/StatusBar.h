#pragma once

// Status bar preferences that view controllers answer and the window publishes to the host.

namespace ui {

enum class StatusBarStyle { defaultStyle, lightContent, darkContent };

struct StatusBarAppearance {
    StatusBarStyle style = StatusBarStyle::defaultStyle;
    bool hidden = false;
    bool homeIndicatorAutoHidden = false;

    friend bool operator==(const StatusBarAppearance&, const StatusBarAppearance&) = default;
};

}  // namespace ui
