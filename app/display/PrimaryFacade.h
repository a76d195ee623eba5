#pragma once

// What the animation player needs from the view that hosts it: the view's status-bar callback,
// which the view's owner sets and the player's "statusBarStyle" effect calls. The primary view
// derives from it; how the style reaches the screen is the owner's business.

#include <functional>

#include "platform/ui/StatusBar.h"

namespace calc {

class PrimaryFacade {
public:
    std::function<void(ui::StatusBarStyle)> onSetStatusBarStyle;

protected:
    PrimaryFacade() = default;
    ~PrimaryFacade() = default;
    PrimaryFacade(const PrimaryFacade&) = default;
    PrimaryFacade& operator=(const PrimaryFacade&) = default;
};

}  // namespace calc
