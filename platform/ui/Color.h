#pragma once

// Views, labels and the display list take the platform's one colour type. Its default is opaque
// black, so a view or command that starts transparent says `Color::clear()`.

#include "platform/core/Color.h"

namespace ui {

using Color = core::Color;

}  // namespace ui
