#pragma once

// Colours of the framework and the themes (core::Color) as the view toolkit takes them.

#include "platform/core/Color.h"
#include "platform/ui/Color.h"

namespace keystone {

inline ui::Color uiColor(const core::Color& color) {
    return ui::Color::rgba(color.r, color.g, color.b, color.a);
}

}  // namespace keystone
