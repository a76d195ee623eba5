#pragma once

// One finger on the screen as the event system reports it: an id that stays the same for the
// whole touch, its location in window points, its phase and the run loop's time of the event.
// Views and gesture recognizers convert the location into their own coordinates.

#include <cstdint>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

enum class TouchPhase { began, moved, ended, cancelled };

struct Touch {
    std::uint64_t id = 0;
    TouchPhase phase = TouchPhase::began;
    // Window coordinates.
    Point location;
    Point previousLocation;
    // Seconds on the run loop's clock.
    double timestamp = 0;
    // Taps in quick succession at about the same place (1 for a single tap).
    int tapCount = 1;

    // The location in `view`'s coordinates (window coordinates when view is null).
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
};

}  // namespace ui
